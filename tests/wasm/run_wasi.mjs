// Runs a unit-test program compiled to wasm32-wasi under node's WASI, in a
// fresh temporary directory of its own that the program sees as "/" (and
// as its TMPDIR), removed afterwards. Exit code: the program's.
// Usage: node run_wasi.mjs TEST.wasm [ARGS...]
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { argv, exit } from "node:process";
import { WASI } from "node:wasi";

const [file, ...args] = argv.slice(2);
const dir = mkdtempSync(join(tmpdir(), "kurvex-wasm-"));
let code = 1;
try {
  const wasi = new WASI({
    version: "preview1", args: [file, ...args], env: { TMPDIR: "/" }, preopens: { "/": dir }, returnOnExit: true,
  });
  const module = await WebAssembly.compile(readFileSync(file));
  const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
  code = wasi.start(instance);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
exit(code);
