// The page around the KURVEX module: it runs the program (a WASI reactor
// whose key wait asyncify made resumable), paints its screen onto the
// canvas at the largest whole factor that fits, hands it the keys, gives
// it a formula file (picker, drop, ?fkt=) and downloads what it saves.
import { ProgramExit, completeImports, makeFolder, putFile, takeChangedFiles, wasiImports } from "./wasi_files.js";

const FormulaFileName = "TESTCURV.FKT";
const Texts = {
  ended: "KURVEX er slut.",
  startAgain: "Start igen",
  loadFailed: "KURVEX kunne ikke indl\u00e6ses: ",
  fktFailed: "Formelfilen kunne ikke hentes: ",
  fktElsewhere: "Formelfilen skal ligge ved siden af siden: ",
  fktGiven: "Formelfil: ",
  fktNextStart: " (bruges ved n\u00e6ste start)",
};

const canvas = document.getElementById("screen");
const screenArea = document.getElementById("screen-area");
const status = document.getElementById("status");
const report = document.getElementById("report");
const endButton = document.getElementById("end");
const againButton = document.getElementById("again");
const picker = document.getElementById("fkt-picker");
const context = canvas.getContext("2d");
againButton.textContent = Texts.startAgain;

const page = {
  module: null,         // the compiled module, instantiated anew for each start
  formulaFile: null,    // the TESTCURV.FKT given to the program, as bytes
  run: null,            // the running program (see start)
  runs: 0,              // the starts so far
};

// Whole factors only: the canvas's CSS size is its pixel size times the
// largest factor of the device's pixels that fits the area, never a blurred
// size in between; smaller than the picture, it is shrunk to fit.
function fitCanvas() {
  const dpr = window.devicePixelRatio || 1;
  const w = canvas.width, h = canvas.height;
  const availW = Math.floor(screenArea.clientWidth * dpr), availH = Math.floor(screenArea.clientHeight * dpr);
  const factor = Math.floor(Math.min(availW / w, availH / h));
  const scale = factor >= 1 ? factor : Math.min(availW / w, availH / h);
  const shownW = Math.floor(w * scale), shownH = Math.floor(h * scale);
  // Placed on whole device pixels: half a pixel off would blur them all.
  canvas.style.width = `${shownW / dpr}px`;
  canvas.style.height = `${shownH / dpr}px`;
  canvas.style.left = `${Math.floor((availW - shownW) / 2) / dpr}px`;
  canvas.style.top = `${Math.floor((availH - shownH) / 2) / dpr}px`;
}
window.addEventListener("resize", fitCanvas);
fitCanvas();

function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// What the program saved since it last waited, downloaded.
function downloadSaved(run) {
  for (const [name, bytes] of takeChangedFiles(run.folder)) {
    download(name, bytes);
    run.downloads.push(name);
  }
  document.body.dataset.downloads = run.downloads.join("/");
}

function setState(state) {
  document.body.dataset.state = state;
}

// The module's own functions, which it calls.
function kurvexImports(run) {
  return {
    show(ptr, width, height, waitStarts) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        fitCanvas();
      }
      const pixels = new Uint8ClampedArray(run.memory().buffer, ptr, width * height * 4);
      context.putImageData(new ImageData(pixels, width, height), 0, 0);
      if (run.firstScreenMs === null) {
        run.firstScreenMs = performance.now();
        document.body.dataset.firstScreenMs = run.firstScreenMs.toFixed(1);
      }
      if (!waitStarts) return;
      run.waits += 1;
      document.body.dataset.waits = String(run.waits);
      downloadSaved(run);
    },
    // Suspends the program until a key, a break or the time: the module's
    // call stack is unwound into its suspend area, and wound up again when
    // the promise is kept.
    wait_keys(milliseconds) {
      const e = run.exports;
      if (run.rewinding) {
        run.rewinding = false;
        e.asyncify_stop_rewind();
        return;
      }
      run.pending = new Promise((resolve) => {
        const timer = setTimeout(resolve, milliseconds);
        run.wake = () => {
          clearTimeout(timer);
          resolve();
        };
      });
      const area = run.suspendArea;
      const v = new DataView(run.memory().buffer);
      v.setUint32(area, area + 8, true);
      v.setUint32(area + 4, area + run.suspendAreaSize, true);
      e.asyncify_start_unwind(area);
    },
  };
}

// Runs the module's entry until it waits or ends; again after every wait.
async function drive(run) {
  const e = run.exports;
  try {
    for (;;) {
      e.kurvex_run();
      if (!run.pending) throw new Error("KURVEX returned without ending");
      e.asyncify_stop_unwind();
      setState("waiting");
      await run.pending;
      run.pending = null;
      run.wake = null;
      if (run.stopped) return;
      setState("running");
      run.rewinding = true;
      e.asyncify_start_rewind(run.suspendArea);
    }
  } catch (err) {
    if (!(err instanceof ProgramExit)) throw err;
    ended(run, err.code);
  }
}

function ended(run, code) {
  run.over = true;
  downloadSaved(run);
  report.textContent = run.stderr.trim();
  report.hidden = report.textContent === "";
  status.textContent = Texts.ended;
  againButton.hidden = false;
  endButton.disabled = true;
  document.body.dataset.exitCode = String(code);
  setState("ended");
  againButton.focus();
}

function start() {
  if (page.run) page.run.stopped = true;
  const folder = makeFolder();
  if (page.formulaFile) putFile(folder, FormulaFileName, page.formulaFile);
  const run = {
    folder, exports: null, memory: null, pending: null, wake: null, rewinding: false,
    stopped: false, over: false, stderr: "", waits: 0, downloads: [], firstScreenMs: null,
  };
  page.run = run;
  page.runs += 1;
  document.body.dataset.runs = String(page.runs);
  run.memory = () => run.exports.memory;
  const output = (fd, text) => {
    if (fd === 2) run.stderr += text;
  };
  const imports = completeImports(page.module, {
    wasi_snapshot_preview1: wasiImports(folder, run.memory, output),
    kurvex: kurvexImports(run),
  });
  const instance = new WebAssembly.Instance(page.module, imports);
  run.exports = instance.exports;
  run.suspendArea = run.exports.kurvex_suspend_area();
  run.suspendAreaSize = run.exports.kurvex_suspend_area_size();
  report.hidden = true;
  againButton.hidden = true;
  endButton.disabled = false;
  status.textContent = page.formulaFile ? Texts.fktGiven + FormulaFileName : "";
  delete document.body.dataset.exitCode;
  setState("running");
  run.exports._initialize();
  drive(run).catch((err) => fail(err));
  canvas.focus();
}

function fail(err) {
  status.textContent = Texts.loadFailed + err;
  setState("failed");
}

// --- Keys ---------------------------------------------------------------------

const encoder = new TextEncoder();

function onKeyDown(ev) {
  const run = page.run;
  if (!run || run.over || !run.exports || ev.target === picker) return;
  if (ev.isComposing) return;
  // Ctrl+C copies a selection of the page's text instead of ending.
  if (ev.ctrlKey && ev.code === "KeyC" && String(window.getSelection()).length > 0) return;
  const e = run.exports;
  const buf = new Uint8Array(e.memory.buffer, e.kurvex_key_text(), e.kurvex_key_text_size());
  const code = encoder.encode(ev.code), key = encoder.encode(ev.key);
  if (code.length + key.length + 2 > buf.length) return;
  buf.set(code, 0);
  buf[code.length] = 0;
  buf.set(key, code.length + 1);
  buf[code.length + 1 + key.length] = 0;
  const mods = (ev.ctrlKey ? 1 : 0) | (ev.shiftKey ? 2 : 0) | (ev.altKey ? 4 : 0);
  if (e.kurvex_key(mods)) {
    ev.preventDefault();
    ev.stopPropagation();
    if (run.wake) run.wake();
  }
}
window.addEventListener("keydown", onKeyDown, true);

endButton.addEventListener("click", () => {
  const run = page.run;
  if (!run || run.over) return;
  run.exports.kurvex_break();
  if (run.wake) run.wake();
});
againButton.addEventListener("click", () => start());

// --- The formula file -------------------------------------------------------------

// A formula file given while the welcome screen still waits for its first
// key fills the windows at once: the program starts again with it, as it
// reads the file while it shows the welcome screen. Given later, it is kept
// for the next start.
function giveFormulaFile(bytes) {
  page.formulaFile = bytes;
  const run = page.run;
  if (run && !run.over && run.waits <= 1 && document.body.dataset.state === "waiting") {
    start();
    return;
  }
  status.textContent = Texts.fktGiven + FormulaFileName + (run && !run.over ? Texts.fktNextStart : "");
}

picker.addEventListener("change", async () => {
  const file = picker.files[0];
  if (file) giveFormulaFile(new Uint8Array(await file.arrayBuffer()));
  picker.value = "";
  canvas.focus();
});
document.addEventListener("dragover", (ev) => ev.preventDefault());
document.addEventListener("drop", async (ev) => {
  ev.preventDefault();
  const file = ev.dataTransfer.files[0];
  if (file) giveFormulaFile(new Uint8Array(await file.arrayBuffer()));
});

// ?fkt=NAME: a formula file beside the page (its folder, never another
// folder or host).
async function fetchFormulaFile(name) {
  const url = new URL(name, window.location.href);
  const folder = (u) => u.pathname.slice(0, u.pathname.lastIndexOf("/") + 1);
  if (url.origin !== window.location.origin || folder(url) !== folder(window.location) || /[/\\]/.test(name))
    throw new Error(Texts.fktElsewhere + name);
  const response = await fetch(url, { cache: "no-store" });
  if (!response.ok) throw new Error(Texts.fktFailed + `${name} (${response.status})`);
  return new Uint8Array(await response.arrayBuffer());
}

async function load() {
  const wasm = fetch("kurvex.wasm");
  const fkt = new URLSearchParams(window.location.search).get("fkt");
  const fktBytes = fkt ? fetchFormulaFile(fkt) : null;
  try {
    page.module = await WebAssembly.compileStreaming(wasm);
  } catch {
    page.module = await WebAssembly.compile(await (await fetch("kurvex.wasm")).arrayBuffer());
  }
  if (fktBytes) {
    try {
      page.formulaFile = await fktBytes;
    } catch (err) {
      status.textContent = err.message;
      report.textContent = err.message;
      report.hidden = false;
    }
  }
  start();
  if (fkt && !page.formulaFile) status.textContent = report.textContent;
}

load().catch((err) => fail(err));
