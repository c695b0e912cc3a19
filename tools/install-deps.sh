#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks need, and only those missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # libraries the engine links: zlib (zip archives), TinyXML 1 (XML documents for scripts)
  zlib1g-dev libtinyxml-dev
  # image files and textures: PNG, JPEG, GIF and MNG/JNG codecs, DXT compression
  libpng-dev libjpeg62-turbo-dev libgif-dev libmng-dev libsquish-dev
  # the window system the window manager stands on: Xlib with XKB, XRandR (monitors and modes), XFixes
  # (cursor hiding), Xcursor (cursor files)
  libx11-dev libxrandr-dev libxfixes-dev libxcursor-dev
  # keysyms to Unicode for the keyboard layout table
  libxkbcommon-dev
  # the Direct3D 9-shaped layer's OpenGL back end: GL, GLX and EGL headers and libraries, and Mesa's
  # drivers (llvmpipe draws on the CPU, with or without an X server)
  libgl-dev libglx-dev libegl-dev libopengl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3
  # outside reference tools the tests run: iconv (UTF-8 and UTF-16 conversion), numpy (math references)
  libc-bin
  python3-numpy
  # shapely (polygon areas and differences: the reference of the shadow-volume tests)
  python3-shapely
  # Pillow (cursor files written and decoded by the cursor reader's tests; image files for the image tests)
  python3-pil
  # the image tests' references: ImageMagick decodes and writes the files PIL cannot, pngcheck checks PNGs;
  # optipng is the PNG writer's peer in the benchmarks
  imagemagick pngcheck optipng
  # zip and unzip (archives made and checked by the zip tests)
  zip unzip
  # xmllint (XML documents and settings files checked by the XML tests)
  libxml2-utils
  # peers of the socket tests on loopback (socat, nc) and of the MD5 benchmark (OpenSSL's MD5)
  socat netcat-openbsd libssl-dev
  # the script benchmarks' peers (Lua 5.4 and Tcl 8.6 run the same workloads)
  lua5.4 tcl8.6
  # the window tests: a private X server, input and clipboard drivers, window inspection (xwininfo, xprop)
  xvfb xdotool xclip x11-utils
  # keyboard layouts switched on the private server (setxkbmap)
  x11-xkb-utils
  # XTEST for the tests that press exact keys (xdotool adds keys of its own around modifier keys)
  libxtst-dev
  # regular expressions for scripts (PCRE2) and the MariaDB client library scripts' database objects use
  libpcre2-dev libmariadb-dev
  # the database tests start a MariaDB server of their own (mariadb-install-db, mariadbd) and check its rows
  # with the mariadb client
  mariadb-server mariadb-client
  # Ogg Vorbis decoding for the sound streams (libvorbisfile over libogg)
  libvorbis-dev libogg-dev
  # OpenAL (openal-soft), which the OpenAL sound device loads at run time; its headers give the types
  libopenal-dev
  # fonts: FreeType renders the glyphs, fontconfig finds the face files; the font tests use DejaVu
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  # Theora video decoding for the video textures (th_decode over libogg)
  libtheora-dev
  # Bullet (single precision): the physics worlds; also the spatial container's benchmark peers (its
  # dynamic AABB-tree and axis-sweep broadphases)
  libbullet-dev
  # the COLLADA DOM (schema 1.4.1) that reads imported scenes, with Boost.Filesystem, which its headers
  # include, and libxml2, which checks a document before the DOM reads it; pycollada writes the COLLADA
  # tests' documents
  libcollada-dom-dev libboost-filesystem-dev libxml2-dev python3-collada
  # the sound tests' reference tools: sox (WAV files and their raw PCM), oggenc and oggdec (Vorbis files
  # and their PCM), ffmpeg (WAV files with a LIST chunk), espeak-ng (speech)
  sox vorbis-tools ffmpeg espeak-ng
  # the Direct3D 9 helper library's shader compiler: glslang's HLSL front end to SPIR-V, SPIRV-Cross for
  # its reflection and GLSL text; spirv-val checks what it writes (glslang's CMake files need its tools)
  glslang-dev glslang-tools libspirv-cross-c-shared-dev spirv-tools
  # the triangle-order optimiser's benchmark peer
  libmeshoptimizer-dev
  # the shape loader's benchmark peer (Assimp reading the same meshes as binary glTF) and the COLLADA
  # import benchmark's peer; assimp-utils ("assimp info", "assimp dump") reads the COLLADA tests' documents
  # and exports for their counts, positions and bones
  libassimp-dev assimp-utils
  # the node-animation benchmark's peer (a plain Eigen loop doing the same work)
  libeigen3-dev
  # the lit-area benchmark's peer (GEOS polygon differences)
  libgeos-dev
  # the network benchmark's peer (ENet's reliable and unreliable channels)
  libenet-dev
  # the shape-collision benchmark's ray peer (Embree's rtcIntersect1)
  libembree-dev
  # the particle benchmark's peer (OGRE 1.12's ParticleSystem with its ParticleFX plugin)
  libogre-1.12-dev
  # the rich text layout benchmark's peer (Pango laying out the same text in the same face and width)
  libpango1.0-dev
  # fuzz targets (clang libFuzzer)
  clang libclang-rt-14-dev
  # the run configuration's link, which lays the start-up functions together (engine/CMakeLists.txt)
  lld
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || { echo "install-deps: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# Another package run on the machine holds dpkg's lock for a while: wait for it rather than fail.
$sudo apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
