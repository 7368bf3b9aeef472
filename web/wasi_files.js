// The WASI calls of the KURVEX module, answered in the page: its current
// directory is a folder in memory (the formula file given to the program,
// the files it saves), its standard output and error are collected, and
// its exit becomes an exception that ends the module's run.

const Errno = { Success: 0, BadF: 8, Exist: 20, Inval: 28, IsDir: 31, NoEnt: 44, NoSys: 52, NotDir: 54 };
const FileType = { CharacterDevice: 2, Directory: 3, RegularFile: 4 };
const OpenFlags = { Create: 1, Directory: 2, Exclusive: 4, Truncate: 8 };
const FdFlagAppend = 1;
const Whence = { Set: 0, Current: 1, End: 2 };
const RootFd = 3;

// Thrown by proc_exit: the program has ended with `code`.
export class ProgramExit extends Error {
  constructor(code) {
    super(`KURVEX ended with exit code ${code}`);
    this.code = code;
  }
}

// The folder: file name (UTF-8, no folders) -> { bytes, size, ino, changed }.
export function makeFolder() {
  return { files: new Map(), nextIno: 1 };
}

export function putFile(folder, name, bytes) {
  folder.files.set(name, { bytes: new Uint8Array(bytes), size: bytes.length, ino: folder.nextIno++, changed: false });
}

// The files written since the last call, as [name, bytes]; each is reported once per change.
export function takeChangedFiles(folder) {
  const out = [];
  for (const [name, f] of folder.files) {
    if (!f.changed) continue;
    f.changed = false;
    out.push([name, f.bytes.slice(0, f.size)]);
  }
  return out;
}

// The import object's wasi_snapshot_preview1 part for one run of the module.
// `memory()` gives the module's memory; `output(fd, text)` takes what the
// program writes to standard output (1) and error (2).
export function wasiImports(folder, memory, output) {
  const fds = new Map();
  fds.set(0, { kind: "stdio" });
  fds.set(1, { kind: "stdio" });
  fds.set(2, { kind: "stdio" });
  fds.set(RootFd, { kind: "dir" });
  let nextFd = RootFd + 1;
  const decoder = new TextDecoder();
  const view = () => new DataView(memory().buffer);
  const bytesAt = (ptr, len) => new Uint8Array(memory().buffer, ptr, len);
  const textAt = (ptr, len) => decoder.decode(bytesAt(ptr, len));

  // A path relative to the folder: one plain name (or "." for the folder).
  const nameOf = (dirFd, ptr, len) => {
    if (!fds.has(dirFd) || fds.get(dirFd).kind !== "dir") return { err: Errno.BadF };
    const name = textAt(ptr, len).replace(/^(\.\/)+/, "");
    if (name === "" || name === ".") return { dir: true };
    if (name.includes("/")) return { err: Errno.NoEnt };  // the folder has no folders
    return { name };
  };

  const grow = (f, size) => {
    if (size <= f.bytes.length) return;
    const bigger = new Uint8Array(Math.max(size, f.bytes.length * 2, 1024));
    bigger.set(f.bytes.subarray(0, f.size));
    f.bytes = bigger;
  };

  const writeStat = (ptr, type, ino, size) => {
    const v = view();
    for (let i = 0; i < 64; i += 8) v.setBigUint64(ptr + i, 0n, true);
    v.setBigUint64(ptr + 8, BigInt(ino), true);
    v.setUint8(ptr + 16, type);
    v.setBigUint64(ptr + 24, 1n, true);  // one link
    v.setBigUint64(ptr + 32, BigInt(size), true);
  };

  // Scatters or gathers the iovecs at `iovs`; `each(bytes)` returns how many it took.
  const forIovecs = (iovs, count, each) => {
    let total = 0;
    for (let i = 0; i < count; ++i) {
      const v = view();
      const ptr = v.getUint32(iovs + i * 8, true), len = v.getUint32(iovs + i * 8 + 4, true);
      const n = each(bytesAt(ptr, len));
      total += n;
      if (n < len) break;
    }
    return total;
  };

  return {
    args_sizes_get(countPtr, sizePtr) {
      view().setUint32(countPtr, 0, true);
      view().setUint32(sizePtr, 0, true);
      return Errno.Success;
    },
    args_get() { return Errno.Success; },
    environ_sizes_get(countPtr, sizePtr) {
      view().setUint32(countPtr, 0, true);
      view().setUint32(sizePtr, 0, true);
      return Errno.Success;
    },
    environ_get() { return Errno.Success; },
    clock_time_get(id, precision, timePtr) {
      const ns = id === 0 ? BigInt(Date.now()) * 1000000n : BigInt(Math.round(performance.now() * 1e6));
      view().setBigUint64(timePtr, ns, true);
      return Errno.Success;
    },
    random_get(ptr, len) {
      crypto.getRandomValues(bytesAt(ptr, len));
      return Errno.Success;
    },
    proc_exit(code) { throw new ProgramExit(code); },
    sched_yield() { return Errno.Success; },

    fd_prestat_get(fd, ptr) {
      if (fd !== RootFd) return Errno.BadF;
      view().setUint32(ptr, 0, true);      // a directory
      view().setUint32(ptr + 4, 1, true);  // named "/"
      return Errno.Success;
    },
    fd_prestat_dir_name(fd, ptr, len) {
      if (fd !== RootFd || len < 1) return Errno.BadF;
      bytesAt(ptr, 1)[0] = 0x2f;
      return Errno.Success;
    },
    fd_fdstat_get(fd, ptr) {
      const d = fds.get(fd);
      if (!d) return Errno.BadF;
      const v = view();
      const type = d.kind === "dir" ? FileType.Directory : d.kind === "file" ? FileType.RegularFile : FileType.CharacterDevice;
      v.setUint8(ptr, type);
      v.setUint16(ptr + 2, d.append ? FdFlagAppend : 0, true);
      // Standard input, output and error are no terminal: they may not seek.
      const rights = d.kind === "stdio" ? 0x4an : 0xffffffffn;
      v.setBigUint64(ptr + 8, rights, true);
      v.setBigUint64(ptr + 16, rights, true);
      return Errno.Success;
    },
    fd_fdstat_set_flags(fd, flags) {
      const d = fds.get(fd);
      if (!d) return Errno.BadF;
      d.append = (flags & FdFlagAppend) !== 0;
      return Errno.Success;
    },
    fd_filestat_get(fd, ptr) {
      const d = fds.get(fd);
      if (!d) return Errno.BadF;
      if (d.kind === "file") writeStat(ptr, FileType.RegularFile, d.file.ino, d.file.size);
      else writeStat(ptr, d.kind === "dir" ? FileType.Directory : FileType.CharacterDevice, 0, 0);
      return Errno.Success;
    },
    path_filestat_get(dirFd, lookupFlags, ptr, len, statPtr) {
      const p = nameOf(dirFd, ptr, len);
      if (p.err) return p.err;
      if (p.dir) {
        writeStat(statPtr, FileType.Directory, 0, 0);
        return Errno.Success;
      }
      const f = folder.files.get(p.name);
      if (!f) return Errno.NoEnt;
      writeStat(statPtr, FileType.RegularFile, f.ino, f.size);
      return Errno.Success;
    },
    path_open(dirFd, lookupFlags, ptr, len, oflags, rightsBase, rightsInherited, fdflags, fdPtr) {
      const p = nameOf(dirFd, ptr, len);
      if (p.err) return p.err;
      let d;
      if (p.dir) {
        if (oflags & (OpenFlags.Create | OpenFlags.Truncate)) return Errno.IsDir;
        d = { kind: "dir" };
      } else {
        if (oflags & OpenFlags.Directory) return Errno.NotDir;
        let f = folder.files.get(p.name);
        if (f && (oflags & OpenFlags.Create) && (oflags & OpenFlags.Exclusive)) return Errno.Exist;
        if (!f) {
          if (!(oflags & OpenFlags.Create)) return Errno.NoEnt;
          putFile(folder, p.name, new Uint8Array(0));
          f = folder.files.get(p.name);
          f.changed = true;
        }
        if (oflags & OpenFlags.Truncate) {
          f.size = 0;
          f.changed = true;
        }
        d = { kind: "file", file: f, pos: 0, append: (fdflags & FdFlagAppend) !== 0 };
      }
      const fd = nextFd++;
      fds.set(fd, d);
      view().setUint32(fdPtr, fd, true);
      return Errno.Success;
    },
    fd_close(fd) {
      if (!fds.has(fd)) return Errno.BadF;
      if (fd > RootFd) fds.delete(fd);
      return Errno.Success;
    },
    fd_read(fd, iovs, count, nPtr) {
      const d = fds.get(fd);
      if (!d) return Errno.BadF;
      if (d.kind === "dir") return Errno.IsDir;
      let n = 0;
      if (d.kind === "file") {
        n = forIovecs(iovs, count, (buf) => {
          const take = Math.max(0, Math.min(buf.length, d.file.size - d.pos));
          buf.set(d.file.bytes.subarray(d.pos, d.pos + take));
          d.pos += take;
          return take;
        });
      }
      view().setUint32(nPtr, n, true);
      return Errno.Success;
    },
    fd_write(fd, iovs, count, nPtr) {
      const d = fds.get(fd);
      if (!d) return Errno.BadF;
      if (d.kind === "dir") return Errno.IsDir;
      const n = forIovecs(iovs, count, (buf) => {
        if (d.kind === "stdio") {
          output(fd, decoder.decode(buf, { stream: true }));
          return buf.length;
        }
        const f = d.file;
        if (d.append) d.pos = f.size;
        grow(f, d.pos + buf.length);
        f.bytes.set(buf, d.pos);
        d.pos += buf.length;
        f.size = Math.max(f.size, d.pos);
        f.changed = true;
        return buf.length;
      });
      view().setUint32(nPtr, n, true);
      return Errno.Success;
    },
    fd_sync(fd) { return fds.has(fd) ? Errno.Success : Errno.BadF; },
    fd_datasync(fd) { return fds.has(fd) ? Errno.Success : Errno.BadF; },
    fd_filestat_set_size(fd, size) {
      const d = fds.get(fd);
      if (!d) return Errno.BadF;
      if (d.kind !== "file") return Errno.Inval;
      const n = Number(size);
      grow(d.file, n);
      if (n > d.file.size) d.file.bytes.fill(0, d.file.size, n);
      d.file.size = n;
      d.file.changed = true;
      return Errno.Success;
    },
    // The folder holds no symbolic links.
    path_readlink() { return Errno.Inval; },
    fd_seek(fd, offset, whence, posPtr) {
      const d = fds.get(fd);
      if (!d) return Errno.BadF;
      if (d.kind !== "file") return Errno.Inval;
      const base = whence === Whence.Set ? 0 : whence === Whence.Current ? d.pos : d.file.size;
      const pos = base + Number(offset);
      if (pos < 0) return Errno.Inval;
      d.pos = pos;
      view().setBigUint64(posPtr, BigInt(pos), true);
      return Errno.Success;
    },
    path_unlink_file(dirFd, ptr, len) {
      const p = nameOf(dirFd, ptr, len);
      if (p.err) return p.err;
      if (p.dir) return Errno.IsDir;
      if (!folder.files.delete(p.name)) return Errno.NoEnt;
      return Errno.Success;
    },
    path_rename(oldFd, oldPtr, oldLen, newFd, newPtr, newLen) {
      const from = nameOf(oldFd, oldPtr, oldLen), to = nameOf(newFd, newPtr, newLen);
      if (from.err || to.err) return from.err || to.err;
      if (from.dir || to.dir) return Errno.IsDir;
      const f = folder.files.get(from.name);
      if (!f) return Errno.NoEnt;
      folder.files.delete(from.name);
      folder.files.set(to.name, f);
      return Errno.Success;
    },
  };
}

// Every import the module asks for that `given` lacks answers "not
// supported", so that a call the page does not know fails as a call.
export function completeImports(module, given) {
  for (const imp of WebAssembly.Module.imports(module)) {
    if (imp.kind !== "function") continue;
    given[imp.module] ??= {};
    given[imp.module][imp.name] ??= () => Errno.NoSys;
  }
  return given;
}
