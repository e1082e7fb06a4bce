// Opens a page and evaluates a function in it. Everything the page says
// (console, uncaught errors, failed requests) is kept, and given with the
// error when the page fails to load or the function throws.

const timeoutMs = 120000;

export class PageError extends Error {}

function describe(message) {
    const where = message.location?.()?.url;
    return `[console.${message.type()}] ${message.text()}${where ? ` (${where})` : ''}`;
}

export async function openPage(browser, url) {
    const page = await browser.newPage();
    const log = [];
    page.on('console', (message) => log.push(describe(message)));
    page.on('pageerror', (error) => log.push(`[uncaught] ${error?.stack ?? error}`));
    page.on('requestfailed', (request) =>
        log.push(`[request failed] ${request.url()}: ${request.failure()?.errorText ?? '?'}`));
    page.on('response', (response) => {
        if (response.status() >= 400) log.push(`[http ${response.status()}] ${response.url()}`);
    });
    page.setDefaultTimeout(timeoutMs);
    const withLog = (what, error) => {
        const lines = log.length ? log.join('\n') : '(the page printed nothing)';
        return new PageError(`${what}: ${error?.message ?? error}\n--- the page's console (${url}):\n${lines}`);
    };
    try {
        const response = await page.goto(url, { waitUntil: 'load', timeout: timeoutMs });
        if (!response || !response.ok()) throw new Error(`HTTP ${response?.status() ?? 'no response'}`);
    } catch (error) {
        await page.close().catch(() => {});
        throw withLog(`cannot load ${url}`, error);
    }
    return {
        page,
        log,
        // Evaluates fn(...args) in the page (args and result go as JSON;
        // fn may be async).
        async run(fn, ...args) {
            try {
                return await page.evaluate(fn, ...args);
            } catch (error) {
                throw withLog('the function in the page failed', error);
            }
        },
        close: () => page.close(),
    };
}

// Opens url, evaluates fn(...args) there, closes the page, returns the result.
export async function runInPage(browser, url, fn, ...args) {
    const opened = await openPage(browser, url);
    try {
        return await opened.run(fn, ...args);
    } finally {
        await opened.close().catch(() => {});
    }
}
