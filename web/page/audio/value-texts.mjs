// The plug-in's value texts and its reading of typed values, for the rows of
// parameters.json ({ label, text: 'number' | 'onOff' | 'slope', ... }):
//   number: the value as a float, in C++'s default stream format (six
//           significant digits, %g), followed by the label: "170 hz";
//   onOff:  "off" below 0.5, else "on";
//   slope:  "6db", "12db", "24db", "48db" at the thresholds 0.5, 1.5, 2.5.
// Typed text: a number's leading number ("90 hz" is 90; NaN when there is
// none), "off" exactly for 0 and any other text 1, the slope texts exactly
// and any other text the last slope.

const slopeTexts = ['6db', '12db', '24db', '48db'];

// The digits of |x| exactly, when toFixed can give all of them.
function exactDigits(a) {
    if (a < 2 ** -40 || a >= 1e21) return null;
    const fixed = a.toFixed(100);
    const point = fixed.indexOf('.');
    const all = fixed.slice(0, point) + fixed.slice(point + 1);
    const first = all.search(/[1-9]/);
    return { digits: all.slice(first).replace(/0+$/, '') || '0', exponent: point - first - 1 };
}

// printf's %g with precision 6, as std::ostream writes a double by default.
export function formatNumber(x) {
    if (Number.isNaN(x)) return 'nan';
    if (x === Infinity) return 'inf';
    if (x === -Infinity) return '-inf';
    if (x === 0) return Object.is(x, -0) ? '-0' : '0';
    const precision = 6;
    const sign = x < 0 ? '-' : '';
    const a = Math.abs(x);
    let digits, exponent;
    const exact = exactDigits(a);
    if (exact) {
        // Rounded to six significant digits, ties to even, on the exact value.
        let kept = exact.digits.slice(0, precision).padEnd(precision, '0');
        const rest = exact.digits.slice(precision);
        exponent = exact.exponent;
        const up = rest.length > 0 && (rest[0] > '5' || (rest[0] === '5' && (/[1-9]/.test(rest.slice(1)) || Number(kept[precision - 1]) % 2 === 1)));
        if (up) {
            const n = (BigInt(kept) + 1n).toString();
            if (n.length > precision) {
                kept = n.slice(0, precision);
                ++exponent;
            } else {
                kept = n;
            }
        }
        digits = kept;
    } else {
        const [m, e] = a.toExponential(precision - 1).split('e');
        digits = m.replace('.', '');
        exponent = Number(e);
    }
    if (exponent < -4 || exponent >= precision) {
        const mantissa = (digits[0] + '.' + digits.slice(1)).replace(/\.?0+$/, '');
        const e = Math.abs(exponent).toString().padStart(2, '0');
        return `${sign}${mantissa}e${exponent < 0 ? '-' : '+'}${e}`;
    }
    const whole = exponent >= 0 ? digits.slice(0, exponent + 1) : '0';
    const fraction = (exponent >= 0 ? digits.slice(exponent + 1) : '0'.repeat(-exponent - 1) + digits).replace(/0+$/, '');
    return sign + whole + (fraction ? '.' + fraction : '');
}

export function valueText(row, plain) {
    const v = Math.fround(plain);
    switch (row.text) {
        case 'onOff':
            return (v < 0.5 ? 'off' : 'on') + row.label;
        case 'slope':
            return (v < 0.5 ? slopeTexts[0] : v < 1.5 ? slopeTexts[1] : v < 2.5 ? slopeTexts[2] : slopeTexts[3]) + row.label;
        default:
            return formatNumber(v) + row.label;
    }
}

const numberPrefix = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/;

export function textToValue(row, text) {
    text = String(text);
    switch (row.text) {
        case 'onOff':
            return text === 'off' ? 0 : 1;
        case 'slope': {
            const index = slopeTexts.indexOf(text);
            return index < 0 ? 3 : index;
        }
        default: {
            const trimmed = text.replace(/^\s+/, '');
            const special = /^([+-]?)inf/i.exec(trimmed);
            if (special) return special[1] === '-' ? -Infinity : Infinity;
            const match = numberPrefix.exec(trimmed);
            return match ? Math.fround(Number(match[0])) : NaN;
        }
    }
}
