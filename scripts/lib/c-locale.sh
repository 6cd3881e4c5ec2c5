# Sourced (by sh or bash) where a script reads what tools print (dpkg,
# lintian, readelf, apt, ...) and where a test's session speaks the words its
# test checks: the C locale's messages, collation and case mapping, whatever
# language the caller's desktop speaks. LANGUAGE goes too: gettext would take
# the messages' language from it before LC_ALL's.
export LC_ALL=C.UTF-8
unset LANGUAGE
