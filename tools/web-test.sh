#!/usr/bin/env bash
# Plays the web page (built by tools/web-build.sh into build/web) end to end in Debian's headless
# Chromium driven by playwright-core, then measures it beside a raw WebGL page:
#   - installs what it needs by name: chromium (apt), playwright-core (npm, into tests/web, at
#     the version of its package-lock.json);
#   - serves build/web on 127.0.0.1 with python3's http.server, on a free port;
#   - tests/web/play.mjs: the loading screen, the tutorial, home, the endless board until a merge,
#     a reload that finds the same board; screenshots into build/web/shots;
#   - tests/web/bench.mjs: navigation to the first presented frame, frame time on the board and on
#     the raw page of the same 738 quads (skip with --no-bench).
# ./test does not run this.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
web=$root/build/web
bench=1
[[ "${1:-}" == --no-bench ]] && bench=0
for file in index.html pipstacks.js pipstacks.wasm pipstacks.data raw-quads.html; do
  [[ -f "$web/$file" ]] || { echo "No $web/$file: run tools/web-build.sh first" >&2; exit 1; }
done

missing=()
for pkg in chromium nodejs python3; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
# npm comes with some builds of nodejs and is a package of its own in Debian's.
command -v npm >/dev/null || missing+=(npm)
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "The page's test needs: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
if [[ ! -f "$root/tests/web/node_modules/playwright-core/package.json" ]]; then
  echo "Installing playwright-core (npm)"
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --silent)
fi

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web" >"$web/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done
url=http://127.0.0.1:$port/

# A fresh browser profile for the play, kept for the benchmark's board (its endless game).
profile=$(mktemp -d "${TMPDIR:-/tmp}/pip-web-profile.XXXXXX")
trap 'kill "$server" 2>/dev/null || true; rm -rf "$profile"' EXIT

rm -rf "$web/shots"
echo "Playing the page at $url"
node "$root/tests/web/play.mjs" "$url" "$web/shots" "$profile"
if [[ $bench -eq 1 ]]; then
  echo "Measuring the page"
  node "$root/tests/web/bench.mjs" "$url" "$profile" | tee "$web/bench.txt"
fi
