// Reads reveal pictures and decodes them, one at a time, under the
// helpers' bounds: the judge (rasterinfo.wasm, compiled from the helpers'
// own C++) says how much may be read, which of the six formats a file is by
// its content, and whether the size its header claims may be decoded, before
// the browser decodes it to the box's size. Each answer carries the
// helper's exit status for a file that cannot be used, which the game words.
//
// The page starts this worker ahead and asks it only once it says it is
// ready; it ends the worker when an answer does not come in time.

const judge = fetch("rasterinfo.wasm")
    // Read as bytes, so that a server that does not know the wasm type serves it too.
    .then((response) => response.arrayBuffer())
    .then((bytes) => WebAssembly.instantiate(bytes))
    .then(({instance}) => instance.exports);

judge.then(() => postMessage({ready: true}), () => postMessage({broken: true}));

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

// The validators by which the page knows the file again unchanged.
function validatorsOf(response) {
    return {etag: response.headers.get("ETag"), lastModified: response.headers.get("Last-Modified")};
}

async function read(url, width, height, rules) {
    let response;
    try {
        response = await fetch(url, {cache: "no-cache"});
    } catch {
        return {status: rules.readError()};
    }
    const validators = validatorsOf(response);
    // Told at once, so that a file that then takes too long is known by them too.
    postMessage({validators});
    const lengthGiven = response.headers.get("Content-Length");
    const refused = rules.judgeAnswer(response.status, lengthGiven === null ? -1 : Number(lengthGiven));
    if (refused !== 0) {
        await response.body?.cancel();
        return {status: refused, validators};
    }
    let bytes;
    try {
        bytes = await readAtMost(response, rules.mostBytes());
    } catch {
        return {status: rules.readError(), validators};
    }
    if (!bytes)
        return {status: rules.judgeLength(Infinity), validators};

    const room = rules.room();
    new Uint8Array(rules.memory.buffer, rules.file(), room).set(bytes.subarray(0, room));
    const examined = rules.examine(Math.min(bytes.length, room));
    if (examined !== 0)
        return {status: examined, validators};
    try {
        const picture = await createImageBitmap(new Blob([bytes]),
            {resizeWidth: width, resizeHeight: height, resizeQuality: "high"});
        return {picture, validators};
    } catch {
        return {status: rules.notAPicture(), validators};
    }
}

onmessage = async ({data: {url, width, height}}) => {
    const rules = await judge;
    const answer = await read(url, width, height, rules).catch(() => ({status: rules.readError()}));
    postMessage(answer, answer.picture ? [answer.picture] : []);
};
