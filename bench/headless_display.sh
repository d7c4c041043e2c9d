# Sourced by the shell benchmarks: a display of their own under Xvfb and a
# fresh home with its XDG folders for the programs they start, both gone
# when the benchmark ends. Sets `display`, `xvfb` and `home`.
display=:$((200 + RANDOM % 200))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
home=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$home"' EXIT
sleep 1
export DISPLAY=$display HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
