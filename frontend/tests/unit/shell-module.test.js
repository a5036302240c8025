import { afterEach, describe, expect, it } from 'vitest';
import { appVersion, invoke, message, openFolder, platform, updater } from '../../src/shell/index.js';
import * as commands from '../../src/shell/commands.js';
import { installShellDouble } from '../support/shell-double.js';

afterEach(() => {
  delete window.__shell;
});

const calls = (name) => window.__shellDouble.calls.filter((c) => c.name === name).map((c) => c.args);

describe('shell module', () => {
  it('names the extension operations and their arguments as the host expects', async () => {
    installShellDouble({ answers: { 'plugin:dialog|open': { reply: '/home/player/Games' } } });
    expect(await appVersion()).toBe('1.2.0');
    expect(await openFolder('Válaszd ki a telepítési útvonalat')).toBe('/home/player/Games');
    await message('Hiba történt', { title: 'Pallund', kind: 'error' });
    expect(calls('plugin:dialog|open')).toEqual([{ title: 'Válaszd ki a telepítési útvonalat', directory: true, multiple: false }]);
    expect(calls('plugin:dialog|message')).toEqual([{ message: 'Hiba történt', title: 'Pallund', kind: 'error' }]);
  });

  it('passes rejections on as the host\'s text, and rejects without a bridge', async () => {
    installShellDouble({ answers: { can_write_dir: { reject: 'ACCESS_DENIED' } } });
    await expect(invoke('can_write_dir', { path: '/x' })).rejects.toBe('ACCESS_DENIED');
    await expect(invoke('nope')).rejects.toBe('command nope not found');
    delete window.__shell;
    await expect(invoke('has_flag', { name: 'accepted_tos' })).rejects.toMatch(/nem érhető el/);
    expect(platform()).toMatchObject({ separator: '\\', defaultInstallPath: 'C:\\Pallund' });
  });

  it('gives the platform facts of the host', () => {
    installShellDouble({ platform: { os: 'linux', separator: '/', defaultInstallPath: '/root/Pallund' } });
    expect(platform()).toEqual({ os: 'linux', separator: '/', defaultInstallPath: '/root/Pallund' });
  });
});

// The host decodes arguments by key, so a misspelt key is a call it rejects.
describe('host commands', () => {
  it.each([
    ['has_flag', commands.hasFlag, ['accepted_tos'], { name: 'accepted_tos' }],
    ['set_flag', commands.setFlag, ['accepted_tos'], { name: 'accepted_tos' }],
    ['has_unread_news', commands.hasUnreadNews, [12], { latestNewsId: 12 }],
    ['set_last_seen_news_id', commands.setLastSeenNewsId, [7], { newsId: 7 }],
    ['can_write_dir', commands.canWriteDir, ['/d/Pallund'], { path: '/d/Pallund' }],
    ['open_install_dir', commands.openInstallDir, ['/d/Pallund'], { folderName: '/d/Pallund' }],
    ['load_install_path', commands.loadInstallPath, [], {}],
    ['save_install_path', commands.saveInstallPath, ['/d/Pallund'], { installPath: '/d/Pallund' }],
    ['is_client_installed', commands.isClientInstalled, ['/d/Pallund'], { clientDir: '/d/Pallund' }],
    [
      'check_client_update',
      commands.checkClientUpdate,
      ['https://m/latest.json', '/d/Pallund'],
      { manifestUrl: 'https://m/latest.json', clientDir: '/d/Pallund' },
    ],
    [
      'download_client',
      commands.downloadClient,
      ['https://m/latest.json', '/d/Pallund', 'client:progress'],
      { manifestUrl: 'https://m/latest.json', targetDir: '/d/Pallund', eventName: 'client:progress' },
    ],
    [
      'verify_install_checksums',
      commands.verifyInstallChecksums,
      ['https://m/checksum.json', '/d/Pallund', 'client:checksum_progress'],
      { checksumJsonUrl: 'https://m/checksum.json', installPath: '/d/Pallund', eventName: 'client:checksum_progress' },
    ],
    ['uninstall_client', commands.uninstallClient, [false], { deleteUserData: false }],
  ])('sends %s with its argument keys', async (name, command, args, expected) => {
    installShellDouble({ answers: { download_client: { reply: '1.0.0' }, verify_install_checksums: { reply: { all_ok: true, results: [] } } } });
    await command(...args);
    expect(window.__shellDouble.calls).toEqual([{ name, args: expected }]);
  });
});

describe('updater', () => {
  const META = { rid: 9, currentVersion: '1.2.0', version: '1.3.0', date: 'd', body: 'b', rawJson: { x: 1 } };

  it('wraps an offer into an update and forwards the channel\'s messages in order', async () => {
    const messages = [
      { event: 'Started', data: { contentLength: 10 } },
      { event: 'Progress', data: { chunkLength: 10 } },
      { event: 'Finished' },
    ];
    installShellDouble({
      answers: {
        'plugin:updater|check': { reply: META },
        'plugin:updater|download_and_install': { eventArg: 'channel', events: messages, reply: null },
      },
    });
    const update = await updater.check();
    expect(update).toBeInstanceOf(updater.Update);
    expect({ ...update }).toEqual(META);
    const seen = [];
    await update.downloadAndInstall((m) => seen.push(m));
    expect(seen).toEqual(messages);
    const [call] = calls('plugin:updater|download_and_install');
    expect(call.rid).toBe(9);
    expect(call.channel).toMatch(/^channel:/);
    // The channel was listened to before the call and is closed afterwards.
    const order = window.__shellDouble.calls.map((c) => c.name);
    expect(order.indexOf('plugin:event|listen')).toBeLessThan(order.indexOf('plugin:updater|download_and_install'));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(window.__shellDouble.listeners(call.channel)).toBe(0);
  });

  it('gives null when nothing is offered, and a fresh channel name per download', async () => {
    installShellDouble({ answers: { 'plugin:updater|download_and_install': { reject: 'HTTP 404' } } });
    expect(await updater.check()).toBeNull();
    const update = new updater.Update(META);
    await expect(update.downloadAndInstall()).rejects.toBe('HTTP 404');
    await expect(update.downloadAndInstall()).rejects.toBe('HTTP 404');
    const [first, second] = calls('plugin:updater|download_and_install');
    expect(first.channel).not.toBe(second.channel);
  });
});
