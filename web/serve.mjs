// Serves one folder over HTTP on 127.0.0.1 and nothing else: the web
// folder of the viewer for a browser on the same machine, and for the
// end-to-end test.
//
//   node serve.mjs FOLDER [PORT]
//
// prints the page's address and serves until stopped. PORT 0 (the default
// is 8000) takes any free port. Only GET and HEAD of files inside FOLDER
// are answered. Each file carries a validator made of its size and time of
// change and must be revalidated before reuse: a rebuilt folder is seen on
// the next load, an unchanged file is not sent twice.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";

const ContentTypes = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".wasm": "application/wasm",
    ".jsdos": "application/zip",
    ".zip": "application/zip",
    ".txt": "text/plain; charset=utf-8",
    ".png": "image/png",
};

// The file under `root` that `urlPath` names, or null when the path leaves
// the folder or is not well formed.
function fileFor(root, urlPath) {
    let decoded;
    try {
        decoded = decodeURIComponent(urlPath);
    } catch {
        return null;
    }
    if (decoded.includes("\0")) {
        return null;
    }
    const file = resolve(root, "." + (decoded.endsWith("/") ? decoded + "index.html" : decoded));
    return file === root || file.startsWith(root + sep) ? file : null;
}

// Starts serving `folder` on 127.0.0.1:`port`; resolves to the server and
// the address of the folder's page once it listens.
export async function serveFolder(folder, port = 0) {
    const root = resolve(folder);
    const info = await stat(root).catch(() => null);
    if (!info || !info.isDirectory()) {
        throw new Error(`serve: ${root}: no such folder`);
    }
    const server = createServer(async (request, response) => {
        const path = new URL(request.url, "http://127.0.0.1").pathname;
        const file = fileFor(root, path);
        if (request.method !== "GET" && request.method !== "HEAD") {
            response.writeHead(405, { Allow: "GET, HEAD" }).end();
            return;
        }
        if (file === null) {
            response.writeHead(400, { "Content-Type": "text/plain" }).end(`bad path: ${request.url}\n`);
            return;
        }
        try {
            const info = await stat(file);
            const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
            const headers = {
                "Content-Type": ContentTypes[extname(file)] ?? "application/octet-stream",
                "Cache-Control": "no-cache",
                ETag: tag,
            };
            if (request.headers["if-none-match"] === tag) {
                response.writeHead(304, headers).end();
                return;
            }
            const body = await readFile(file);
            response.writeHead(200, { ...headers, "Content-Length": body.length });
            response.end(request.method === "HEAD" ? undefined : body);
        } catch {
            response.writeHead(404, { "Content-Type": "text/plain" }).end(`not found: ${path}\n`);
        }
    });
    await new Promise((done, fail) => {
        server.once("error", fail);
        server.listen(port, "127.0.0.1", done);
    });
    return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

async function main(args) {
    if (args.length < 1 || args.length > 2) {
        throw new Error("usage: node serve.mjs FOLDER [PORT]");
    }
    const port = args.length === 2 ? Number(args[1]) : 8000;
    if (!Number.isInteger(port) || port < 0 || port > 65535) {
        throw new Error(`serve: port "${args[1]}" is not a number from 0 to 65535`);
    }
    const { url } = await serveFolder(args[0], port);
    console.log(`Serving ${resolve(args[0])} at ${url} (Ctrl-C stops)`);
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? "").href) {
    main(process.argv.slice(2)).catch((error) => {
        console.error(error.message);
        process.exit(1);
    });
}
