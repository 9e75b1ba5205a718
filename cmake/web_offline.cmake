# Run as a script after every browser build (cmake -DWEB_SOURCE=apps/web -DWEB_DIR=build-web
# -P cmake/web_offline.cmake): writes the page (index.html, with the sizes of its two big
# downloads before "tap to play" and of the later package, for the loading bars) and the
# service worker (sw.js), whose version and file list come from the content of the build, so
# that any changed byte makes a new version and the worker can check every file it caches
# against it.
foreach(var WEB_SOURCE WEB_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "web_offline.cmake needs -D${var}=...")
  endif()
endforeach()

# Writes only what changed, so that an unchanged build leaves the files' times alone.
function(write_if_changed path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

file(SIZE ${WEB_DIR}/tracegame.wasm wasm_bytes)
file(SIZE ${WEB_DIR}/tracegame.data data_bytes)
file(SIZE ${WEB_DIR}/tracegame-later.data later_bytes)
file(READ ${WEB_SOURCE}/index.html page)
string(REPLACE "@TRACEGAME_DOWNLOADS@" "{\"tracegame.wasm\":${wasm_bytes},\"tracegame.data\":${data_bytes},\"tracegame-later.data\":${later_bytes}}" page "${page}")
write_if_changed(${WEB_DIR}/index.html "${page}")

file(GLOB icons RELATIVE ${WEB_DIR} ${WEB_DIR}/icons/*.png)
list(SORT icons)
set(cached index.html page.js tracegame.js tracegame.wasm tracegame.data tracegame-later.data tracegame-later.json
    manifest.webmanifest ${icons})
set(entries)
set(fingerprint)
foreach(name ${cached})
  file(SHA256 ${WEB_DIR}/${name} hash)
  file(SIZE ${WEB_DIR}/${name} bytes)
  list(APPEND entries "  [\"${name}\", ${bytes}, \"${hash}\"]")
  string(APPEND fingerprint "${name} ${hash}\n")
endforeach()
string(SHA256 version "${fingerprint}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN entries ",\n" files)

file(READ ${WEB_SOURCE}/sw.js worker)
string(REPLACE "@TRACEGAME_VERSION@" "${version}" worker "${worker}")
string(REPLACE "@TRACEGAME_FILES@" "[\n${files}\n]" worker "${worker}")
write_if_changed(${WEB_DIR}/sw.js "${worker}")
