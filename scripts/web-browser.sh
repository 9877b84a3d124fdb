# Sourced by web-test.sh and web-bench.sh: builds the site, finds chromium, installs the pinned
# puppeteer-core, and serves build/web/site on a free port of 127.0.0.1 until the script exits.
# Sets `chromium` and `url`.
bash scripts/web.sh --build-only
chromium=${SNAKE_CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] || { echo "$(basename "$0"): no chromium on PATH (set SNAKE_CHROMIUM)" >&2; exit 2; }
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

server_log=$(mktemp)
/usr/bin/python3 scripts/web_serve.py --root build/web/site --port 0 >"$server_log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$server_log"' EXIT
for _ in $(seq 50); do
  grep -q '^serving ' "$server_log" && break
  sleep 0.1
done
url=$(sed -n 's/^serving //p' "$server_log")
[ -n "$url" ] || { echo "$(basename "$0"): the server did not start: $(cat "$server_log")" >&2; exit 1; }
