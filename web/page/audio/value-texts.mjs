// The plug-in's value texts and its reading of typed values, for the rows of
// parameters.json ({ label, text: 'number' | 'onOff' | 'slope', texts, ... },
// written from engine/ParameterTable.h):
//   number:        the value as a float, in C++'s default stream format (six
//                  significant digits, %g), followed by the label: "170 hz";
//   onOff, slope:  the row's `texts` in value order, each from halfway below
//                  its step ("off" below 0.5, else "on"; "6db" below 0.5,
//                  "12db" below 1.5, ...).
// Typed text: a number's leading number ("90 hz" is 90; NaN when there is
// none); for onOff the first text exactly is 0 and any other text 1; for a
// slope a text exactly is its step and any other text the last step.

// The text of the step nearest `v` (thresholds halfway between steps).
function stepText(texts, v) {
    for (let i = 0; i + 1 < texts.length; ++i) if (v < i + 0.5) return texts[i];
    return texts[texts.length - 1];
}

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
        case 'slope':
            return stepText(row.texts, v) + row.label;
        default:
            return formatNumber(v) + row.label;
    }
}

const numberPrefix = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/;

export function textToValue(row, text) {
    text = String(text);
    switch (row.text) {
        case 'onOff':
            return text === row.texts[0] ? 0 : 1;
        case 'slope': {
            const index = row.texts.indexOf(text);
            return index < 0 ? row.texts.length - 1 : index;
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
