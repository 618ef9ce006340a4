// The names the site's files are served by, for the names the game gives
// (a button's picture, say): web/assemblesite.py writes each file's name with
// its content's hash in it here. Unassembled, every file goes by its own name.
export const siteFiles = {};

export function siteFile(name) {
    return siteFiles[name] ?? name;
}
