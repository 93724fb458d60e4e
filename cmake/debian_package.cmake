# The Debian package, made by CPack's DEB generator: `cpack -G DEB` in the build directory gives
# telvo_<version>_<arch>.deb from the install rules, with Depends worked out by dpkg-shlibdeps.
#
# The Debian version is the one of the changelog's latest entry (TELVO_DEBIAN_VERSION, which
# CMakeLists.txt reads), the beta mark ß written "~beta": a Debian version holds only ASCII
# letters, digits and + . ~ -, and "~" sorts before anything, so 1.05~beta comes before a final
# 1.05. It has no Debian revision: the package is made here, from this source
# (a native package), so its changelog is changelog.gz.
set(TELVO_MAINTAINER "Orrin Telvane <orrin@lanternrock.example>"
    CACHE STRING "Maintainer of the Debian package: name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telvo)
set(CPACK_PACKAGE_VENDOR "Orrin Telvane")
set(CPACK_PACKAGE_CONTACT "${TELVO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sends GL requests through a BBS host's message base")
# The extended description, one text line per line of the control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "TELVO asks the sysops of other boards in a BBS network for the lists of"
  "echo areas they can supply (GL requests). Started every day from cron or a"
  "systemd timer, it checks that today is the day its first argument names,"
  "then enters one request per target board straight into the host BBS"
  "package's message base (MESSAGE.CTL and GTMSGS/NNNNN.MES), each message"
  "whole or absent, under a lock that a DOS emulator running the host sees."
  "On a terminal it shows an emulated 80x25 PC colour screen; without one it"
  "prints plain lines. A dry run shows what would be written.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_VERSION "${TELVO_DEBIAN_VERSION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
include(CPack)
