// The panel's five typefaces, loaded from the plug-in's own font files, and
// how a height given as the plug-in gives it becomes a canvas font.
//
// The plug-in's font height is ascent + descent (the fonts' hhea metrics:
// 2132 + 600 units on a 2000-unit em), so a height H is a CSS size of
// H * 2000 / 2732, and the baseline lies H * 2132 / 2732 below the top of
// the text's box. The fonts carry no legacy kerning table, which is all the
// plug-in applies: the canvas draws without kerning too.

const unitsPerEm = 2000;
const ascender = 2132;
const descender = 600;

export const faces = ['book', 'large', 'light', 'medium', 'small'];

export function cssSize(height) {
    return (height * unitsPerEm) / (ascender + descender);
}

export function ascent(height) {
    return (height * ascender) / (ascender + descender);
}

export function family(face) {
    return `halvern-${face}`;
}

export function canvasFont(face, height) {
    return `${cssSize(height)}px "${family(face)}"`;
}

// Loads artwork/<face>.woff2 (the same font as its .ttf, compressed; the
// .ttf where a browser lacks WOFF2) for every face; throws naming the file
// that could not be loaded.
export async function loadFonts(baseUrl) {
    await Promise.all(
        faces.map(async (face) => {
            const url = new URL(`artwork/${face}.woff2`, baseUrl);
            const ttf = new URL(`artwork/${face}.ttf`, baseUrl);
            const font = new FontFace(family(face), `url(${url.href}) format("woff2"), url(${ttf.href}) format("truetype")`);
            try {
                await font.load();
            } catch (error) {
                throw new Error(`The panel's font ${url.pathname} could not be loaded (${error.message})`);
            }
            document.fonts.add(font);
        }),
    );
}
