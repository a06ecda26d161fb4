# The version is set once, in the project() line of CMakeLists.txt; the build
# hands it to the version resource, the manifest and LIESMICH.txt. README.md
# and CHANGELOG.md are written by hand, so this fails when they name another:
#   cmake -DROOT=<source folder> -DVERSION=<x.y.z> -P check-version.cmake
file(READ ${ROOT}/README.md readme)
string(FIND "${readme}" "**Version ${VERSION}**" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md does not say \"**Version ${VERSION}**\"")
endif()

file(STRINGS ${ROOT}/CHANGELOG.md headings REGEX "^## ")
list(GET headings 0 newest)
if(NOT newest STREQUAL "## ${VERSION}")
  message(FATAL_ERROR "CHANGELOG.md begins with \"${newest}\", not with \"## ${VERSION}\"")
endif()
