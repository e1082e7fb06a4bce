// What the browser edition's page downloads when it opens (a measurement):
// every response until the network is idle, with its size and its size
// gzipped (-9), as a static host serving compressed files would send it.
//
//   node tests/web/bench/page-weight.mjs --node-modules build/tests/web/node --site build/web-site

import { readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { main } from '../harness/web-test.mjs';

main(async ({ browser, url, options }) => {
    const page = await browser.newPage();
    const paths = [];
    page.on('response', (response) => paths.push(new URL(response.url()).pathname));
    await page.goto(`${url}/`, { waitUntil: 'networkidle0' });
    await page.close();
    let total = 0, zipped = 0;
    const rows = [];
    for (const path of [...new Set(paths)]) {
        const file = join(options.site, path.endsWith('/') ? path + 'index.html' : path);
        if (!existsSync(file)) continue;
        const bytes = readFileSync(file);
        const gz = gzipSync(bytes, { level: 9 }).length;
        total += bytes.length;
        zipped += gz;
        rows.push(`${String(bytes.length).padStart(8)} ${String(gz).padStart(8)}  ${path}`);
    }
    console.log(`   bytes  gzipped  file\n${rows.join('\n')}\n${String(total).padStart(8)} ${String(zipped).padStart(8)}  ` +
        `in all, ${rows.length} files`);
});
