# The Debian package (CPack's DEB generator): `scripts/package` builds it into
# build/package/. Dependencies come from the shared libraries the program links
# (dpkg-shlibdeps), plus the web engine's helper process, which it starts but does not link.

set(KESTROVA_PACKAGE_MAINTAINER "The Kestrova developers <kestrova@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")

# Installing (and packing) needs only the program and its files, not the tests and benchmarks
# that "all" would build first; the callers build what they need.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestrova developers")
set(CPACK_PACKAGE_CONTACT ${KESTROVA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

set(CPACK_DEBIAN_PACKAGE_NAME kestrova)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KESTROVA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kestrova.github.io/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl and libzip are opened on first use, not linked, so dpkg-shlibdeps cannot see them
# (it does see poppler, which the program's own PDF module links).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6webenginecore6-bin, libcurl4 (>= 7.85.0), libzip4 (>= 1.7.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, gnome-keyring | kwalletmanager")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# gzip: a little larger than xz, but packing ~40 MB stays a matter of seconds.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop resume assistant")
# CPack indents each line and writes an empty line as the paragraph separator " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kestrova keeps a complete, factual record of your own background (your
archives: profile, education, work, projects, skills, certificates,
languages and more) and turns it, again and again, into short resumes aimed
at one company, role and job description.

The resume is paginated on A4 in a live preview and exported as PDF. A
language model of your choice (any chat-completions service, in the cloud or
on your own machine) can tailor it; old resumes in PDF or Word form can be
imported. Archives open from the file manager. The interface is in
Simplified Chinese.")

include(CPack)
