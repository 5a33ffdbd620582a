# Sourced by the build scripts: the generator and the compiler cache every
# build of this project uses, set in one place.
#   cmake_generator_args DIR   prints the -G option for build folder DIR
#   launcher                   array of cmake options for ccache (may be empty)

# ccache keys on paths relative to the checkout and ignores the working
# folder, so a fresh clone elsewhere (CI's) reuses what this machine built.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi

# Ninja where it is installed, unless the folder was configured with another
# generator (cmake refuses to switch one).
generator_args() {
  local dir=$1
  if [ -f "$dir/CMakeCache.txt" ]; then return; fi
  if command -v ninja >/dev/null; then echo "-GNinja"; fi
}
