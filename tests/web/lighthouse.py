"""Lighthouse (from the npm registry, pinned in package-lock.json) run on
the page in Debian's Chromium, as a host's visitor gets it: served by nginx
with the shipped configuration."""

import json
import os
import pathlib
import subprocess
import tempfile

# Each run gets a deadline a busy machine meets; Lighthouse itself waits for the page to settle.
RUN_DEADLINE = 300  # seconds


class Report:
    def __init__(self, report):
        self.report = report

    def score(self, category):
        """0 to 100, or None when Lighthouse could not score it."""
        score = self.report["categories"][category]["score"]
        return None if score is None else round(score * 100)

    def misses(self, category):
        """The audits that cost the category points, each as "id: title (what was seen)"."""
        missed = []
        for reference in self.report["categories"][category]["auditRefs"]:
            audit = self.report["audits"][reference["id"]]
            if reference["weight"] > 0 and audit["score"] is not None and audit["score"] < 1:
                seen = audit.get("displayValue") or audit.get("explanation") or ""
                missed.append(f"{reference['id']}: {audit['title']} ({seen})".replace(" ()", ""))
        return missed

    def value(self, audit):
        return self.report["audits"][audit].get("displayValue")


def run(node_modules, address, form_factor, categories):
    """Lighthouse's report on the page at `address`, as a phone ("mobile",
    Lighthouse's own throttling) or a desktop ("desktop") sees it."""
    cli = pathlib.Path(node_modules, "lighthouse", "cli", "index.js")
    chromium_flags = "--headless=new --disable-gpu --disable-dev-shm-usage"
    if os.getuid() == 0:
        chromium_flags += " --no-sandbox"
    with tempfile.TemporaryDirectory(prefix="tavrolo-lighthouse-") as scratch:
        output = os.path.join(scratch, "report.json")
        command = ["node", str(cli), address, "--output=json", f"--output-path={output}", "--quiet",
                   f"--only-categories={','.join(categories)}", f"--chrome-flags={chromium_flags}"]
        if form_factor == "desktop":
            command.append("--preset=desktop")
        # Chromium's profile, and Lighthouse's own files, go to the scratch folder.
        environment = dict(os.environ, CHROME_PATH="/usr/bin/chromium", TMPDIR=scratch, HOME=scratch)
        finished = subprocess.run(command, env=environment, capture_output=True, text=True, timeout=RUN_DEADLINE,
                                  check=False)
        if finished.returncode != 0 or not os.path.exists(output):
            raise RuntimeError(f"Lighthouse failed on {address} ({form_factor}), exit status "
                               f"{finished.returncode}: {finished.stderr[-2000:]}")
        with open(output, encoding="utf-8") as file:
            return Report(json.load(file))
