# The headers that a server sends with the site (README, "The web edition"),
# the one list from which every server's configuration is made, by
# MakeSite.cmake once the site is in OUTPUT: the policy that index.html
# states, with frame-ancestors, which only a server can send; no content
# sniffing, no referrer; revalidation of the files that keep their name and
# a year for those named after their content.
#   OUTPUT/.htaccess   Apache httpd
#   OUTPUT/_headers    Netlify and Cloudflare Pages
#   SERVERS/nginx.conf, SERVERS/velmora.caddy   nginx and Caddy (with -DSERVERS)
file(READ ${OUTPUT}/index.html page)
if(NOT page MATCHES "<meta http-equiv=\"Content-Security-Policy\" content=\"([^\"]*)\">")
  message(FATAL_ERROR "ServerConfigs.cmake: index.html states no Content-Security-Policy")
endif()
set(header_names Content-Security-Policy X-Content-Type-Options Referrer-Policy)
set(header_Content-Security-Policy "${CMAKE_MATCH_1}; frame-ancestors 'none'")
set(header_X-Content-Type-Options nosniff)
set(header_Referrer-Policy no-referrer)
# The types that servers do not all give the site's files.
set(type_js text/javascript)
set(type_webmanifest application/manifest+json)
set(revalidated no-cache)
set(immutable "public, max-age=31536000, immutable")
# The names of the files named after their content (MakeSite.cmake).
set(named "\\.[0-9a-f]{12}\\.[a-z]+$")

# Every header as FORMAT says it, NAME and VALUE filled in, one a line.
function(header_lines variable format)
  set(lines "")
  foreach(name IN LISTS header_names)
    string(REPLACE "NAME" "${name}" line "${format}")
    string(REPLACE "VALUE" "${header_${name}}" line "${line}")
    string(APPEND lines "${line}\n")
  endforeach()
  string(REGEX REPLACE "\n$" "" lines "${lines}")
  set(${variable} "${lines}" PARENT_SCOPE)
endfunction()

# The template web/servers/TEMPLATE.in made into FILE, its headers in FORMAT.
function(server_config template file format)
  header_lines(headers "${format}")
  file(READ ${SOURCE_DIR}/servers/${template}.in text)
  fill(text "${text}" headers revalidated immutable named caching type_js type_webmanifest)
  file(WRITE ${file} "${text}")
  file(CHMOD ${file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# The hosts' files match paths, not patterns of names: each file's own
# (CMake's expressions know no {12}), with its type where the list has one.
string(REPEAT "[0-9a-f]" 12 hex)
set(caching "")
file(GLOB names RELATIVE ${OUTPUT} ${OUTPUT}/*)
list(SORT names)
foreach(path "" ${names})
  if(path MATCHES "\\.${hex}\\.[a-z]+$")
    set(cache ${immutable})
  elseif(path MATCHES "^(|index\\.html|sw\\.js)$")
    set(cache ${revalidated})
  else()
    continue()
  endif()
  string(APPEND caching "/${path}\n  Cache-Control: ${cache}\n")
  get_filename_component(extension "${path}" LAST_EXT)
  string(REPLACE "." "" extension "${extension}")
  if(extension AND DEFINED type_${extension})
    string(APPEND caching "  Content-Type: ${type_${extension}}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" caching "${caching}")

server_config(htaccess ${OUTPUT}/.htaccess "  Header always set NAME \"VALUE\"")
server_config(headers ${OUTPUT}/_headers "  NAME: VALUE")
if(SERVERS)
  file(REMOVE_RECURSE ${SERVERS})
  file(MAKE_DIRECTORY ${SERVERS})
  server_config(nginx.conf ${SERVERS}/nginx.conf "add_header NAME \"VALUE\" always;")
  server_config(velmora.caddy ${SERVERS}/velmora.caddy "\tNAME \"VALUE\"")
endif()
