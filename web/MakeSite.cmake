# Makes the web edition's site in OUTPUT, anew:
#
#   cmake -DSOURCE_DIR=web -DPAGE=index.html.in -DICONS=32;192;512 [-DWASM=velmora.wasm]
#         -DOUTPUT=site [-DSERVERS=servers] -P MakeSite.cmake
#
# Every file but the two that keep their address, index.html and sw.js, is
# named after its content (velmora.0123456789ab.js), so that no browser
# cache can hand out a file of another version under the same name. sw.js
# lists every file with its SHA-256 and names its cache after them all.
# PAGE is index.html.in as CMake configured it; ICONS are the 32, 192 and
# 512 pixel icons. Without WASM the page has no calculation: the module has
# no WebAssembly to compile. The servers' configurations come last
# (ServerConfigs.cmake): .htaccess and _headers in the site, the others in
# SERVERS.
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
set(listing)

# Puts the file SOURCE into the site as STEM.HASH.EXTENSION and sets
# VARIABLE to that name.
function(place source stem extension variable)
  file(SHA256 ${source} digest)
  string(SUBSTRING ${digest} 0 12 short)
  set(name ${stem}.${short}.${extension})
  file(COPY_FILE ${source} ${OUTPUT}/${name})
  file(CHMOD ${OUTPUT}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  set(listing ${listing} "${name} ${digest}" PARENT_SCOPE)
  set(${variable} ${name} PARENT_SCOPE)
endfunction()

# TEXT with each {{KEY}} replaced by the value of KEY in the list KEYS.
function(fill variable text)
  foreach(key IN LISTS ARGN)
    string(REPLACE "{{${key}}}" "${${key}}" text "${text}")
  endforeach()
  if(text MATCHES "{{[^}]*}}")
    message(FATAL_ERROR "MakeSite.cmake: nothing to fill in for ${CMAKE_MATCH_0}")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Puts the text into the site as a file named after its content.
function(place_text text stem extension variable)
  set(draft ${OUTPUT}/${stem}.draft)
  file(WRITE ${draft} "${text}")
  place(${draft} ${stem} ${extension} name)
  file(REMOVE ${draft})
  set(listing ${listing} PARENT_SCOPE)
  set(${variable} ${name} PARENT_SCOPE)
endfunction()

# The module carries the calculation's WebAssembly as base64, which it
# compiles synchronously as it starts: after the module's own loading the
# page waits for nothing more, where a file of its own would take a fetch
# and a compilation in the background, each a turn of the page's busy
# event loop. Without the calculation the text is empty.
set(calculation "")
if(WASM)
  execute_process(COMMAND base64 -w 0 ${WASM} OUTPUT_VARIABLE calculation COMMAND_ERROR_IS_FATAL ANY)
endif()
file(READ ${SOURCE_DIR}/velmora.js text)
fill(text "${text}" calculation)
place_text("${text}" velmora js module)
place(${SOURCE_DIR}/style.css style css style)
foreach(size 32 192 512)
  list(POP_FRONT ICONS icon)
  place(${icon} icon-${size} png icon-${size})
endforeach()

file(READ ${SOURCE_DIR}/manifest.webmanifest.in text)
fill(text "${text}" icon-192 icon-512)
place_text("${text}" manifest webmanifest manifest)

file(READ ${PAGE} text)
fill(text "${text}" module style manifest icon-32)
file(WRITE ${OUTPUT}/index.html "${text}")
file(SHA256 ${OUTPUT}/index.html digest)

# The service worker caches the page under the address of the site's top.
list(APPEND listing "./ ${digest}")
list(SORT listing)
string(REPLACE ";" "\n" lines "${listing}")
string(SHA256 version "${lines}\n")
string(SUBSTRING ${version} 0 12 version)
set(files)
foreach(line IN LISTS listing)
  string(REPLACE " " "\": \"" entry "${line}")
  string(APPEND files "  \"${entry}\",\n")
endforeach()
file(READ ${SOURCE_DIR}/ServiceWorker.js worker)
file(WRITE ${OUTPUT}/sw.js
     "// This version of the site: each file with the SHA-256 of its content.\n"
     "const version = 'velmora-${version}';\n"
     "const files = {\n${files}};\n\n${worker}")

include(${SOURCE_DIR}/ServerConfigs.cmake)
