// Debian's Chromium or Firefox ESR, driven by puppeteer-core (over the
// DevTools protocol, or WebDriver BiDi for Firefox), for the web tests in
// Python: one request a line on standard input, {"id", "op", ...}, one answer
// a line on standard output, {"id", "result"} or {"id", "error"}.
//
//     node puppeteer_bridge.mjs chrome|firefox EXECUTABLE PROFILE_DIR
import {createInterface} from "node:readline";
import puppeteer from "puppeteer-core";

const [browserName, executablePath, userDataDir] = process.argv.slice(2);
const chromiumArguments = ["--no-first-run", "--no-default-browser-check", "--disable-gpu", "--disable-extensions",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--metrics-recording-only",
    "--mute-audio", "--disable-dev-shm-usage", ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])];
const browser = await puppeteer.launch({
    browser: browserName,
    executablePath,
    userDataDir,
    headless: true,
    args: browserName === "chrome" ? chromiumArguments : [],
    // No network but the tests' own server: nothing of the browser's own is fetched.
    extraPrefsFirefox: {"browser.shell.checkDefaultBrowser": false, "app.update.enabled": false,
        "network.captive-portal-service.enabled": false, "browser.safebrowsing.malware.enabled": false,
        "browser.safebrowsing.phishing.enabled": false, "network.connectivity-service.enabled": false},
    protocolTimeout: 60000,
});

const pages = new Map();
let nextPage = 1;

// The accessibility tree as Chromium gives it, in a few words a node.
async function accessibilityTree(page) {
    if (browserName !== "chrome")
        return null;
    const session = await page.createCDPSession();
    const {nodes} = await session.send("Accessibility.getFullAXTree");
    await session.detach();
    return nodes.filter((node) => !node.ignored).map((node) => {
        const properties = Object.fromEntries((node.properties ?? []).map((p) => [p.name, p.value?.value]));
        return {role: node.role?.value, name: node.name?.value ?? "", description: node.description?.value ?? "",
            checked: properties.checked, valuemin: properties.valuemin, valuemax: properties.valuemax};
    });
}

// The page's JavaScript heap in use after a full collection, in bytes, as
// Chromium counts it; null where the engine does not say.
async function heapAfterCollection(page) {
    if (browserName !== "chrome")
        return null;
    const session = await page.createCDPSession();
    await session.send("HeapProfiler.collectGarbage");
    const {usedSize} = await session.send("Runtime.getHeapUsage");
    await session.detach();
    return usedSize;
}

const operations = {
    async open({width, height, scale, mobile}) {
        const page = await browser.newPage();
        const record = {page, console: []};
        page.on("console", (message) => record.console.push(message.text()));
        await page.setViewport({width, height, deviceScaleFactor: scale, isMobile: mobile, hasTouch: mobile});
        const number = nextPage++;
        pages.set(number, record);
        return number;
    },
    async rescale({page, width, height, scale}) {
        await pages.get(page).page.setViewport({width, height, deviceScaleFactor: scale});
    },
    async goto({page, url}) {
        await pages.get(page).page.goto(url, {waitUntil: "load", timeout: 60000});
    },
    async evaluate({page, expression}) {
        return await pages.get(page).page.evaluate(expression);
    },
    async click({page, selector}) {
        await pages.get(page).page.click(selector);
    },
    async tap({page, selector}) {
        await pages.get(page).page.tap(selector);
    },
    async press({page, key}) {
        await pages.get(page).page.keyboard.press(key);
    },
    async screenshot({page, path}) {
        await pages.get(page).page.screenshot({path});
    },
    async accessibility({page}) {
        return await accessibilityTree(pages.get(page).page);
    },
    async heap({page}) {
        return await heapAfterCollection(pages.get(page).page);
    },
    async console({page}) {
        return pages.get(page).console;
    },
    async close({page}) {
        await pages.get(page)?.page.close();
        pages.delete(page);
    },
    async version() {
        return await browser.version();
    },
};

const answer = (message) => process.stdout.write(JSON.stringify(message) + "\n");
for await (const line of createInterface({input: process.stdin})) {
    const request = JSON.parse(line);
    if (request.op === "quit")
        break;
    try {
        answer({id: request.id, result: (await operations[request.op](request)) ?? null});
    } catch (error) {
        answer({id: request.id, error: String(error?.message ?? error)});
    }
}
await browser.close();
