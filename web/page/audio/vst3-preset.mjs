// The settings as a .vstpreset file, the same bytes as
// `halvern-render --save-preset` writes with the same settings, so that the
// VST3 plug-in loads it in any host and halvern-render takes it (--preset).
//
// The file: 'VST3', version 1, the audio component's class ID (32 hex
// digits), the offset of the chunk list; the component state; the chunk
// list ('List', one entry 'Comp', offset, size). The component state is the
// processor's (JUCE's binary frame "VC2!", the text's length, the XML
// text, a zero byte) followed by what JUCE's VST3 wrapper appends: eight
// zero bytes, the ValueTree "JUCEPrivateData" holding Bypass = false, the
// tree's size as a 64-bit integer and the identifier again. All integers
// little-endian.
//
// The values are the plug-in's own: each parameter holds a float snapped
// to its step as JUCE's NormalisableRange<float> snaps it (start + interval
// * k in float arithmetic), written as JUCE writes a double.
//
// The class ID and the state's root tag are the plug-in's for good (hosts
// find their sessions by them); the page's test compares the whole file
// with halvern-render's.

export const vst3ClassId = 'ABCDEF019182FAEB547137724876396E';
const stateTreeType = 'Hushdeep_1';
const juceId = 'JUCEPrivateData';

const f32 = Math.fround;

// The float the plug-in's parameter holds for a legal value of this row
// ({start, end, step}).
export function pluginFloat(row, value) {
    const start = f32(row.start), end = f32(row.end), interval = f32(row.step);
    let v = f32(value);
    if (interval > 0) v = f32(start + f32(interval * Math.floor(f32(f32(f32(v - start) / interval) + 0.5))));
    return v <= start || end <= start ? start : v >= end ? end : v;
}

// The decimal digits of |x| * 10^places rounded half to even (as printf
// rounds an exact binary value), as a BigInt.
function scaledDigits(x, places) {
    const bits = new DataView(new ArrayBuffer(8));
    bits.setFloat64(0, Math.abs(x));
    const hi = bits.getUint32(0), lo = bits.getUint32(4);
    const exponent = (hi >>> 20) & 0x7ff;
    let mantissa = (BigInt(hi & 0xfffff) << 32n) | BigInt(lo);
    let shift;
    if (exponent === 0) shift = -1074;
    else {
        mantissa |= 1n << 52n;
        shift = exponent - 1075;
    }
    // |x| = mantissa * 2^shift
    let numerator = mantissa * 10n ** BigInt(places), denominator = 1n;
    if (shift >= 0) numerator <<= BigInt(shift);
    else denominator <<= BigInt(-shift);
    const q = numerator / denominator, r = numerator % denominator;
    const twice = 2n * r;
    return twice > denominator || (twice === denominator && q % 2n === 1n) ? q + 1n : q;
}

function fixed(x, places) {
    const digits = scaledDigits(x, places).toString().padStart(places + 1, '0');
    const whole = digits.slice(0, digits.length - places), fraction = digits.slice(digits.length - places);
    return `${x < 0 || Object.is(x, -0) ? '-' : ''}${whole}${places > 0 ? `.${fraction}` : ''}`;
}

// JUCE's reduceLengthOfFloatString: trailing zeros of the fraction go
// (one is kept after the point), as do the exponent's sign '+' and its
// leading zeros (an exponent of 0 goes whole).
function reduced(text) {
    const [mantissa, exponent] = text.split('e');
    let m = mantissa;
    if (m.includes('.')) {
        m = m.replace(/0+$/, '');
        if (m.endsWith('.')) m += '0';
    }
    if (exponent === undefined) return m;
    const sign = exponent.startsWith('-') ? '-' : '';
    const digits = exponent.replace(/^[+-]/, '').replace(/^0+/, '');
    return digits === '' ? m : `${m}e${sign}${digits}`;
}

// juce::var's text of a double (serialiseDouble in juce_String.cpp).
export function juceDoubleText(x) {
    const a = Math.abs(x);
    if (a >= 1e6 || a <= 1e-5) {
        // Scientific, 15 digits after the point.
        if (x === 0) return reduced(`${Object.is(x, -0) ? '-' : ''}0.000000000000000e+00`);
        let e = Math.floor(Math.log10(a));
        let digits = scaledDigits(a / 1, 15 - e);
        if (digits >= 10n ** 16n) {
            ++e;
            digits = scaledDigits(a, 15 - e);
        } else if (digits < 10n ** 15n) {
            --e;
            digits = scaledDigits(a, 15 - e);
        }
        const d = digits.toString();
        const exp = `${e < 0 ? '-' : '+'}${String(Math.abs(e)).padStart(2, '0')}`;
        return reduced(`${x < 0 ? '-' : ''}${d[0]}.${d.slice(1)}e${exp}`);
    }
    if (Math.trunc(x) === x) return fixed(x, 1);
    const places = a < 1 ? (a >= 1e-3 ? (a >= 1e-1 ? 16 : a >= 1e-2 ? 17 : 18) : a >= 1e-4 ? 19 : 20)
        : a < 1e3 ? (a < 1e1 ? 15 : a < 1e2 ? 14 : 13) : a < 1e4 ? 12 : a < 1e5 ? 11 : 10;
    return reduced(fixed(x, places));
}

const ascii = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

function concat(parts) {
    const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of parts) {
        out.set(p, at);
        at += p.length;
    }
    return out;
}

function int32(n) {
    const b = new Uint8Array(4);
    new DataView(b.buffer).setInt32(0, n, true);
    return b;
}

function int64(n) {
    const b = new Uint8Array(8);
    new DataView(b.buffer).setBigInt64(0, BigInt(n), true);
    return b;
}

// rows: [{id, start, end, step}]; values: {id: legal value}.
export function processorState(rows, values) {
    const ids = rows.map((r) => r.id).sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    const byId = new Map(rows.map((r) => [r.id, r]));
    const params = ids.map((id) => `<PARAM id="${id}" value="${juceDoubleText(pluginFloat(byId.get(id), values[id]))}"/>`).join('');
    const xml = new TextEncoder().encode(`<?xml version="1.0" encoding="UTF-8"?> <${stateTreeType}>${params}</${stateTreeType}>`);
    return concat([ascii('VC2!'), int32(xml.length), xml, Uint8Array.of(0)]);
}

export function componentState(rows, values) {
    // The ValueTree "JUCEPrivateData" with one property Bypass = false (a
    // var of type 3, false) and no children, in JUCE's binary form.
    const tree = concat([ascii(juceId), Uint8Array.of(0), Uint8Array.of(1, 1), ascii('Bypass'), Uint8Array.of(0),
        Uint8Array.of(1, 1), Uint8Array.of(3), Uint8Array.of(0)]);
    return concat([processorState(rows, values), int64(0), tree, int64(tree.length), ascii(juceId)]);
}

export function vstPreset(rows, values) {
    const state = componentState(rows, values);
    const header = 4 + 4 + 32 + 8;
    return concat([ascii('VST3'), int32(1), ascii(vst3ClassId), int64(header + state.length), state,
        ascii('List'), int32(1), ascii('Comp'), int64(header), int64(state.length)]);
}
