# Writes the site's service worker (SITE/sw.js from TEMPLATE) with the list of
# every other file of the site, which it keeps for offline play, and a stamp
# of their contents: a changed file gives a new stamp, so the browser installs
# the worker again on the next load. Run as cmake -P on every build; sw.js is
# rewritten only when its text changes.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digests "")
foreach(file IN LISTS files)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
endforeach()
string(SHA256 stamp "${digests}")
string(SUBSTRING "${stamp}" 0 16 SITE_STAMP)
list(JOIN files " " SITE_FILES)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
