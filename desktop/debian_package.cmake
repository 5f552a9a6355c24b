# `cpack -G DEB` (scripts/package) builds orvrun_VERSION_amd64.deb from the
# install rules. The shared libraries it needs are read from the binaries
# by dpkg-shlibdeps, so the list follows what orvrun really links; the rest
# are what the runtime loads by name: Qt's dialog translations, the reading
# dictionary, the Japanese fonts and the libraries opened on first use (all
# installed by scripts/setup).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvrun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvane Runner developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "runtime for Orvane, a programming language of Japanese sentences")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvane Runner runs programs written in Orvane, whose statements are Japanese\nsentences: small programs with windows and buttons, a turtle that draws,\nmessage boxes and file tools. It also carries the engine as a C library for\neditors and other host programs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvane Runner developers <developers@orvane.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-translations-l10n, mecab-ipadic-utf8, fonts-ipafont-gothic, fonts-ipafont-mincho, timgm6mb-soundfont | fluid-soundfont-gm, libsdl2-2.0-0, libsdl2-mixer-2.0-0, libfluidsynth3, libmpg123-0, libcurl4, libarchive13, libxcb1, libxcb-xtest0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, shared-mime-info, desktop-file-utils, sound-theme-freedesktop")
# The standard permissions of installed folders, not the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
