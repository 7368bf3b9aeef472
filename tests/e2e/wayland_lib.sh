# Wayland compositors of the test's own (sway or weston, headless) for the
# window's end-to-end tests. Sourced by a test that has set $test_name and
# defines a function fail. It makes the test's temporary directory $work;
# at exit the client ($client_pid) and every compositor it started are
# ended by their process ids and $work is removed.
#
# sway refuses to run as root: as root, the compositors and everything that
# talks to them (KURVEX, wtype, grim, swaymsg) run as the unprivileged user
# nobody, with a runtime directory of their own (mode 0700).
client_pid=""
compositor_pids=()
work=$(mktemp -d -t "kurvex-$test_name.XXXXXX")
chmod 711 "$work"

wayland_cleanup() {
  set +e
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null
  for p in "${compositor_pids[@]}"; do kill "$p" 2>/dev/null; done
  [ -n "${watch_pid:-}" ] && kill "$watch_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap wayland_cleanup EXIT

# Ends the test as skipped (CTest's code 77), saying why.
skip() {
  echo "SKIP: $*"
  exit 77
}

for tool in "$@"; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

as_user=()
if [ "$(id -u)" = 0 ]; then
  user_id=$(id -u nobody 2>/dev/null) || skip "there is no user nobody to run the compositor as"
  group_id=$(id -g nobody)
  as_user=(setpriv --reuid="$user_id" --regid="$group_id" --clear-groups --)
fi
xdg="$work/xdg"
mkdir -m 700 "$xdg"
[ ${#as_user[@]} -gt 0 ] && chown "$user_id:$group_id" "$xdg"

# A directory the user may write into.
user_dir() {
  mkdir -p "$1"
  [ ${#as_user[@]} -gt 0 ] && chown "$user_id:$group_id" "$1"
  return 0
}

# The program and its window module where the user may run them.
install_kurvex() {
  mkdir -p "$work/bin"
  cp "$1" "$work/bin/kurvex"
  cp "$(dirname "$1")/kurvex-window.so" "$work/bin/"
  chmod 755 "$work/bin" "$work/bin/kurvex" "$work/bin/kurvex-window.so"
  kurvex="$work/bin/kurvex"
}

# Runs a command as the user, in a clean environment that names the
# compositor ($wayland_display) and no X display.
as_client() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$xdg" XDG_RUNTIME_DIR="$xdg" LC_ALL=C.UTF-8 \
    WAYLAND_DISPLAY="${wayland_display:-}" SWAYSOCK="${swaysock:-}" "$@"
}

# Should the test be killed, its compositors go with it.
watch_compositors() {
  [ -n "${watch_pid:-}" ] && kill "$watch_pid" 2>/dev/null
  (while kill -0 $$ 2>/dev/null; do sleep 1; done; kill "${compositor_pids[@]}" 2>/dev/null) >/dev/null 2>&1 &
  watch_pid=$!
}

# Waits for a compositor's new socket in the runtime directory; sets
# $wayland_display to its name.
await_socket() {
  local before=$1 s
  for _ in $(seq 100); do
    for s in "$xdg"/wayland-* "$xdg"/wl-*; do
      case $s in *.lock | *'*'*) continue ;; esac
      [ -S "$s" ] && ! grep -qxF "$s" <<<"$before" && { wayland_display=${s##*/}; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# Starts sway headless (software rendering, no input devices) with the
# given lines of configuration; sets $sway_pid, $wayland_display and
# $swaysock. Skips the test where sway cannot run here.
start_sway() {
  printf '%s\n' "$@" >"$work/sway.conf"
  chmod 644 "$work/sway.conf"
  local before
  before=$(ls -d "$xdg"/* 2>/dev/null || true)
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$xdg" XDG_RUNTIME_DIR="$xdg" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  sway_pid=$!
  compositor_pids+=("$sway_pid")
  watch_compositors
  await_socket "$before" || skip "sway does not start here: $(tail -n 3 "$work/sway.log")"
  swaysock=""
  for _ in $(seq 50); do
    swaysock=$(ls "$xdg"/sway-ipc.*."$sway_pid".sock 2>/dev/null | head -n 1) && [ -n "$swaysock" ] && break
    sleep 0.1
  done
  [ -n "$swaysock" ] || fail "sway made no IPC socket"
}

# Starts weston headless (it offers no seat); sets $weston_pid and
# $wayland_display.
start_weston() {
  local before
  before=$(ls -d "$xdg"/* 2>/dev/null || true)
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$xdg" XDG_RUNTIME_DIR="$xdg" \
    weston --backend=headless-backend.so --socket=wl-headless --no-config --idle-time=0 >"$work/weston.log" 2>&1 &
  weston_pid=$!
  compositor_pids+=("$weston_pid")
  watch_compositors
  await_socket "$before" || skip "weston does not start here: $(tail -n 3 "$work/weston.log")"
}
