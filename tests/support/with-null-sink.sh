#!/usr/bin/env bash
# Runs a command with a private PulseAudio server whose default sink is a null
# sink, so sound and speech really play (at real speed) on a machine without a
# sound card. The server lives in a temporary HOME and runtime folder, so
# parallel runs never share one, and it is stopped when the command ends.
# The command sees KEL_NULL_SINK=1. Exit status: the command's, or 125 when the
# server did not come up.
#
# Usage: with-null-sink.sh COMMAND [ARGS...]
set -u

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kel-null-sink.XXXXXX") || exit 125
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" XDG_CONFIG_HOME="$scratch/home/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER

pulse_pid=""
command_pid=""
cleanup() {
  for pid in $command_pid $pulse_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
# A test run that is stopped (ctest's time limit) stops the server too.
trap 'exit 143' TERM INT HUP

pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
  --load="module-null-sink sink_name=nullsink" \
  --load="module-native-protocol-unix" \
  --log-target=file:"$scratch/pulse.log" &
pulse_pid=$!

# Up to 10 s for the server to answer.
ready=0
for _ in $(seq 100); do
  if pactl info 2>/dev/null | grep -q "Default Sink: nullsink"; then
    ready=1
    break
  fi
  if ! kill -0 "$pulse_pid" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if [ "$ready" -ne 1 ]; then
  echo "with-null-sink: the PulseAudio null sink did not start; its log:" >&2
  cat "$scratch/pulse.log" >&2 2>/dev/null
  exit 125
fi

export KEL_NULL_SINK=1
# In the background, so that a signal reaches the trap while it runs.
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit "$status"
