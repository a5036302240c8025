import { describe, expect, it } from 'vitest';
import { isRef, reactive } from 'vue';
import { parseBody } from '../../src/api/http.js';
import { MAX_DEPTH } from '../../src/api/plainData.js';

const depthOf = (value) => (value !== null && typeof value === 'object' ? 1 + Math.max(0, ...Object.values(value).map(depthOf)) : 0);

describe('web-service answers as plain data', () => {
  it('drops the view framework\'s markers, so a reactive copy stays plain', () => {
    const body = parseBody('{"__v_isRef":true,"__v_skip":true,"value":1,"list":[{"__v_isReactive":true,"a":2}]}');
    expect(body).toEqual({ value: 1, list: [{ a: 2 }] });
    const state = reactive({ count: null });
    state.count = body;
    expect(isRef(state.count)).toBe(false);
    state.count = 42;
    expect(state.count).toBe(42);
  });

  it('keeps "__proto__" an ordinary key', () => {
    const body = parseBody('{"__proto__":{"polluted":true},"a":1}');
    expect(Object.getPrototypeOf(body)).toBe(Object.prototype);
    expect(body.polluted).toBeUndefined();
    expect(Object.keys(body)).toEqual(['__proto__', 'a']);
  });

  it('cuts nesting deeper than any answer of the service', () => {
    const body = parseBody('['.repeat(10000) + ']'.repeat(10000));
    expect(depthOf(body)).toBeLessThanOrEqual(MAX_DEPTH);
  });

  it.each([
    ['42', 42],
    ['ok', 'ok'],
    ['"ok"', 'ok'],
    ['null', null],
    ['', ''],
  ])('reads %j as %j', (text, expected) => {
    expect(parseBody(text)).toEqual(expected);
  });
});
