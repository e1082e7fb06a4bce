// A static file server on 127.0.0.1 (an ephemeral port) for the browser
// tests: module scripts, audioWorklet.addModule and
// WebAssembly.instantiateStreaming need an http origin and the right types.
//
//   const server = await startServer({ '/': siteDir, '/tests/': testsDir });
//   server.url            // 'http://127.0.0.1:PORT'
//   await server.close();
//
// Each mount maps a URL prefix to a folder (the longest prefix wins); paths
// that leave their folder, and anything but GET and HEAD, are refused.

import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { extname, resolve, sep } from 'node:path';

export const mimeTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json; charset=utf-8',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.ttf': 'font/ttf',
    '.woff2': 'font/woff2',
    '.txt': 'text/plain; charset=utf-8',
    '.wav': 'audio/wav',
    '.aif': 'audio/aiff',
    '.aiff': 'audio/aiff',
    '.aifc': 'audio/aiff',
    '.flac': 'audio/flac',
};

export function mimeTypeOf(path) {
    return mimeTypes[extname(path).toLowerCase()] ?? 'application/octet-stream';
}

function fileFor(mounts, urlPath) {
    let decoded;
    try {
        decoded = decodeURIComponent(urlPath);
    } catch {
        return null;
    }
    if (decoded.includes('\0')) return null;
    const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
    for (const prefix of prefixes) {
        if (!decoded.startsWith(prefix)) continue;
        const base = resolve(mounts[prefix]);
        const file = resolve(base, '.' + sep + decoded.slice(prefix.length));
        if (file !== base && !file.startsWith(base + sep)) return null;
        return file;
    }
    return null;
}

export async function startServer(mounts) {
    for (const prefix of Object.keys(mounts)) {
        if (!prefix.startsWith('/') || !prefix.endsWith('/'))
            throw new Error(`startServer: mount "${prefix}" must start and end with "/"`);
    }
    const server = createServer(async (request, response) => {
        const send = (status, text) => {
            response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
            response.end(request.method === 'HEAD' ? undefined : text + '\n');
        };
        if (request.method !== 'GET' && request.method !== 'HEAD') return send(405, 'only GET and HEAD');
        const urlPath = new URL(request.url, 'http://127.0.0.1').pathname;
        let file = fileFor(mounts, urlPath);
        if (file === null) return send(404, `not served: ${urlPath}`);
        try {
            let info = await stat(file);
            if (info.isDirectory()) {
                file = resolve(file, 'index.html');
                info = await stat(file);
            }
            if (!info.isFile()) return send(404, `not a file: ${urlPath}`);
            response.writeHead(200, {
                'Content-Type': mimeTypeOf(file),
                'Content-Length': info.size,
                'Cache-Control': 'no-store',
                // Cross-origin isolated, as tools/web/serve.py serves the
                // site: the page shares the file's samples with its worklet.
                'Cross-Origin-Opener-Policy': 'same-origin',
                'Cross-Origin-Embedder-Policy': 'require-corp',
            });
            if (request.method === 'HEAD') return response.end();
            createReadStream(file).on('error', () => response.destroy()).pipe(response);
        } catch {
            send(404, `no such file: ${urlPath}`);
        }
    });
    await new Promise((resolveListen, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', resolveListen);
    });
    const { port } = server.address();
    return {
        url: `http://127.0.0.1:${port}`,
        close: () =>
            new Promise((resolveClose) => {
                server.closeAllConnections?.();
                server.close(() => resolveClose());
            }),
    };
}
