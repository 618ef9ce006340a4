// The game's core, compiled as it arrives from the moment the page's script
// starts (this module is its first import, so it runs first), beside the
// rest of the page's start: the loader, tavrolo.mjs, is handed the compiled
// core to instantiate. Where a server does not call it application/wasm, it
// is compiled from its bytes once they are all there.
async function compile(address) {
    const response = fetch(address, {credentials: "same-origin"});
    try {
        return await WebAssembly.compileStreaming(response);
    } catch {
        const again = await fetch(address, {credentials: "same-origin"});
        if (!again.ok)
            throw new Error(`the game's core ${address} could not be fetched: ${again.status} ${again.statusText}`);
        return WebAssembly.compile(await again.arrayBuffer());
    }
}
const compiled = compile(new URL("tavrolo.wasm", import.meta.url));

// A core that cannot be fetched, compiled or instantiated rejects this, as
// the loader's own failures reject what it returns.
let fail;
export const coreFailure = new Promise((_, reject) => {
    fail = reject;
});

// The loader's instantiateWasm: the core's exports come to `instantiated`.
export function instantiateCore(imports, instantiated) {
    compiled.then(async (core) => instantiated(await WebAssembly.instantiate(core, imports), core)).catch(fail);
    return {};
}
