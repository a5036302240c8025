import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushPromises, mount } from '@vue/test-utils';
import TermsModal from '../../src/components/TermsModal.vue';
import { installShellDouble } from '../support/shell-double.js';

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  document.body.innerHTML = '';
  vi.restoreAllMocks();
});

async function mountWith(answers) {
  installShellDouble({ answers });
  wrapper = mount(TermsModal, { attachTo: document.body });
  await flushPromises();
  return wrapper.get('#tosModal').element;
}

const calls = (name) => window.__shellDouble.calls.filter((c) => c.name === name).map((c) => c.args);
const shown = (element) => element.classList.contains('show');

describe('terms dialog', () => {
  it('stays up until the box is ticked and "Folytatás" accepted', async () => {
    const modal = await mountWith({ has_flag: { reply: false } });
    expect(calls('has_flag')).toEqual([{ name: 'accepted_tos' }]);
    expect(shown(modal)).toBe(true);
    expect(wrapper.find('.btn-close').exists()).toBe(false);

    const accept = wrapper.get('button.btn-success');
    expect(accept.attributes('disabled')).toBeDefined();
    modal.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    modal.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    modal.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await flushPromises();
    expect(shown(modal)).toBe(true);

    await wrapper.get('input.form-check-input').setValue(true);
    expect(accept.attributes('disabled')).toBeUndefined();
    await accept.trigger('click');
    await flushPromises();
    expect(calls('set_flag')).toEqual([{ name: 'accepted_tos' }]);
    expect(shown(modal)).toBe(false);
    expect(wrapper.vm.tosModal).toBe(false);
  });

  it('acceptTos does nothing while the box is unticked', async () => {
    await mountWith({ has_flag: { reply: false } });
    await wrapper.vm.acceptTos();
    expect(calls('set_flag')).toEqual([]);
  });

  it.each([
    ['the flag is set', { has_flag: { reply: true } }],
    ['has_flag fails', { has_flag: { reject: 'IO hiba' } }],
  ])('is not shown when %s', async (_name, answers) => {
    const modal = await mountWith(answers);
    expect(shown(modal)).toBe(false);
    expect(wrapper.vm.tosModal).toBe(false);
  });

  it('stays open and logs when set_flag fails', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const modal = await mountWith({ has_flag: { reply: false }, set_flag: { reject: 'Permission denied (os error 13)' } });
    await wrapper.get('input.form-check-input').setValue(true);
    await wrapper.get('button.btn-success').trigger('click');
    await flushPromises();
    expect(errors).toHaveBeenCalledWith('Permission denied (os error 13)');
    expect(shown(modal)).toBe(true);
  });

  it('opens the terms document in the system browser', async () => {
    await mountWith({ has_flag: { reply: false } });
    await wrapper.get('.form-check-label a').trigger('click');
    await flushPromises();
    expect(calls('plugin:opener|open_url')).toEqual([{ url: 'https://docs.pallund.hu/aszf.pdf' }]);
  });
});
