#!/bin/sh
# Keeps one wine session open while the Windows tests run side by side, so that wine
# never stops and starts its server under them: with no wine program left running the
# server shuts down at once, and a program that starts while it shuts down is ended with
# status 1 before it runs (a wine program run just before, by the build or by hand, may
# leave such a server behind).
#   wine-session.sh start DIR   once the server left behind has ended, a console program
#                               waiting for a line (cmd /c pause), in the background;
#                               returns once it waits (the session is up)
#   wine-session.sh stop DIR    gives it its line, and returns once it has ended
# The program reads a FIFO in DIR that it holds open itself, so that it waits until told.
here=$(dirname "$0")
dir=$2
case "$1" in
  start)
    mkdir -p "$dir" && rm -f "$dir/line" "$dir/prompt" "$dir/pid" && mkfifo "$dir/line" || exit 1
    if command -v wineserver > /dev/null 2>&1; then
      wineserver -w
    fi
    setsid sh -c 'echo $$ > "$1/pid"; exec 3<>"$1/line"; exec "$2" cmd /c pause <&3 > "$1/prompt" 2>/dev/null' \
      session "$dir" "$here/wine-run.sh" < /dev/null > /dev/null 2>&1 &
    tries=0
    until grep -q "Press" "$dir/prompt" 2>/dev/null; do
      tries=$((tries + 1))
      if [ "$tries" -gt 2400 ] || { [ -s "$dir/pid" ] && ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; }; then
        echo "wine's session did not come up: $(cat "$dir/prompt" 2>/dev/null)"
        exit 1
      fi
      sleep 0.05
    done
    ;;
  stop)
    [ -s "$dir/pid" ] || exit 0
    pid=$(cat "$dir/pid")
    printf '\r\n' > "$dir/line"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    rm -f "$dir/line" "$dir/prompt" "$dir/pid"
    ;;
  *)
    echo "usage: wine-session.sh start|stop DIR" >&2
    exit 2
    ;;
esac
