import { describe, expect, it } from 'vitest';
import { installPathFor } from '../../../src/views/logic/installPath.js';

describe('install folder from a chosen folder', () => {
  it.each([
    ['/home/x/Games/', '/', '/home/x/Games/Pallund'],
    ['/home/x/Games', '/', '/home/x/Games/Pallund'],
    ['/', '/', '/Pallund'],
    ['/srv//\\//', '/', '/srv/Pallund'],
    ['D:\\', '\\', 'D:\\Pallund'],
    ['D:\\Games\\', '\\', 'D:\\Games\\Pallund'],
    ['D:\\Games\\/\\', '\\', 'D:\\Games\\Pallund'],
  ])('%s with "%s" gives %s', (chosen, sep, expected) => {
    expect(installPathFor(chosen, sep)).toBe(expected);
  });
});
