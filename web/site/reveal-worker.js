// Reads one reveal picture and decodes it, under the desktop's bounds: at
// most 8 MiB read, one of the six raster formats told by content with the
// helpers' own reader (rasterinfo.wasm), at most 16 MiB of pixels by its
// header before anything is decoded, and a picture no larger than the box.
// The page ends this worker half a second after asking.

const mostBytes = 8 * 1024 * 1024;
const mostPixels = 4 * 1024 * 1024; // 16 MiB at 4 bytes a pixel

// Read as bytes, so that a server that does not know the wasm type serves it too.
const reader = fetch("rasterinfo.wasm").then((response) => response.arrayBuffer())
    .then((bytes) => WebAssembly.instantiate(bytes)).then(({instance}) => instance.exports);

function failure(reason, validators = null) {
    postMessage({failure: reason, validators});
}

async function readAtMost(response, limit) {
    const parts = [];
    let length = 0;
    const stream = response.body.getReader();
    for (;;) {
        const {done, value} = await stream.read();
        if (done)
            break;
        length += value.length;
        if (length > limit) {
            await stream.cancel();
            return null;
        }
        parts.push(value);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
        bytes.set(part, at);
        at += part.length;
    }
    return bytes;
}

onmessage = async ({data: {url, width, height}}) => {
    let response;
    try {
        response = await fetch(url, {cache: "no-cache"});
    } catch {
        return failure("it could not be read");
    }
    if (response.status === 404)
        return failure("there is no such file");
    if (response.status === 401 || response.status === 403)
        return failure("permission to read it is denied");
    if (!response.ok)
        return failure("it could not be read");
    const lastModified = response.headers.get("Last-Modified");
    const now = {etag: response.headers.get("ETag"), lastModified,
        lastModifiedTime: lastModified ? Date.parse(lastModified) : NaN};
    if (Number(response.headers.get("Content-Length")) > mostBytes) {
        await response.body?.cancel();
        return failure("it is larger than 8 MiB", now);
    }
    const bytes = await readAtMost(response, mostBytes);
    if (!bytes)
        return failure("it is larger than 8 MiB", now);

    const info = await reader;
    const room = info.room();
    new Uint8Array(info.memory.buffer, info.start(), room).set(bytes.subarray(0, room));
    const examined = info.examine(Math.min(bytes.length, room));
    if (examined !== 2)
        return failure("it is not a picture the game can read", now);
    if (info.width() * info.height() > mostPixels)
        return failure("decoding it needs more memory than a picture may take", now);

    try {
        const picture = await createImageBitmap(new Blob([bytes]),
            {resizeWidth: width, resizeHeight: height, resizeQuality: "high"});
        postMessage({picture, validators: now}, [picture]);
    } catch {
        failure("it is not a picture the game can read", now);
    }
};
