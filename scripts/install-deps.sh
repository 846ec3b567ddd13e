#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Safe to run repeatedly: it asks apt only for what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev qtwebengine5-dev libqt5webchannel5-dev libqt5charts5-dev
  qtmultimedia5-dev libqt5texttospeech5-dev libqt5xmlpatterns5-dev libqt5svg5-dev
  libquazip5-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  # A stuck test process has its stacks written out before it is ended.
  gdb
  # Tests of views, sound and speech: fonts for text in pictures, PDFs read
  # back as pictures, a speech engine, sound played into a null sink.
  fonts-dejavu-core poppler-utils imagemagick
  qtspeech5-flite-plugin flite
  libqt5multimedia5-plugins pulseaudio pulseaudio-utils
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # The video view's tests make their clip with GStreamer's test source.
  gstreamer1.0-tools
  # The lab window driven from outside, as a student would: pointer events,
  # window search, a close request (python3-xlib) and screenshots.
  xdotool python3-xlib
  # Network checks ping; the REST tests' server gets its test CA from openssl.
  iputils-ping openssl python3
  # The authoring tools run their XSLT sheets through Saxon-HE in a Java child
  # process, with the XML catalog resolver on the class path.
  default-jre-headless libsaxonhe-java libxml-commons-resolver1.1-java
  # The cloud tests run a real object store on loopback (proxy, account,
  # container and object servers; its token service keeps tokens in memcached).
  swift swift-proxy swift-account swift-container swift-object python3-swift memcached curl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
