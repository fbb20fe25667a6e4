// Runs one batch file in headless DOSBox-X (the emulators package) and
// hands back what DOS printed and the files asked for.
//
//   node dosxrun.js JOB.json OUTDIR
//
// JOB.json: {"files": {"A.IMG": "/host/path", ...},   copied into drive C:
//            "batch": "text of RUN.BAT",             run from C:\
//            "dosbox": "[dos]\nver=5.0\n",             extra config (optional)
//            "end": "@@END",                          printed last by the batch
//            "readback": ["A.IMG"],                   files to copy out
//            "timeout_ms": 60000}
// Writes OUTDIR/stdout.txt (the console text of handle 1) and OUTDIR/<name>
// for each file read back. Exit status 0 when the end marker came, 2 after
// the timeout, 3 when the emulator failed.
"use strict";

const fs = require("fs");
const path = require("path");

const HOME = "/home/web_user";

const BASE_CONF = `[sdl]
autolock=false
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
`;

async function main() {
  const [jobPath, outDir] = process.argv.slice(2);
  const job = JSON.parse(fs.readFileSync(jobPath, "utf8"));
  const end = job.end || "@@END";
  fs.mkdirSync(outDir, { recursive: true });

  require("emulators");
  const emulators = global.emulators;
  emulators.pathPrefix = path.join(path.dirname(require.resolve("emulators")), "/");

  const conf = BASE_CONF + (job.dosbox || "") + "[autoexec]\nmount c .\nc:\nRUN.BAT\n";
  // Copies: small Node Buffers share a pool and would arrive as pool bytes.
  const entries = [conf, { path: "RUN.BAT", contents: new Uint8Array(Buffer.from(job.batch, "latin1")) }];
  for (const [name, host] of Object.entries(job.files || {})) {
    entries.push({ path: name, contents: new Uint8Array(fs.readFileSync(host)) });
  }

  let text = "";
  let finish;
  const done = new Promise((resolve) => (finish = resolve));
  const timer = setTimeout(() => finish(2), job.timeout_ms || 60000);
  const ci = await emulators.dosboxXNode(entries);
  ci.events().onStdout((s) => {
    text += s;
    if (text.includes(end)) finish(0);
  });
  const status = await done;
  clearTimeout(timer);
  fs.writeFileSync(path.join(outDir, "stdout.txt"), text, "latin1");
  if (status === 0) {
    const FS = ci.transport.module.FS;
    for (const name of job.readback || []) {
      const found = FS.readdir(HOME).find((f) => f.toUpperCase() === name.toUpperCase());
      if (found) fs.writeFileSync(path.join(outDir, name), FS.readFile(`${HOME}/${found}`));
    }
  }
  await ci.exit();
  process.exit(status);
}

main().catch((e) => {
  console.error(e && e.stack ? e.stack : String(e));
  process.exit(3);
});
