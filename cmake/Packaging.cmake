# Install rules and the Debian package.
#
# The program counts as installed when its executable sits in a "bin" folder with "share/sondrik"
# beside it, so those two destinations are fixed here rather than taken from GNUInstallDirs.

find_program(SONDRIK_GZIP gzip REQUIRED)

set(SONDRIK_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(SONDRIK_APP_ID org.example.sondrik.Sondrik)
string(TIMESTAMP SONDRIK_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP SONDRIK_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/sondrik.metainfo.xml
    ${SONDRIK_PACKAGING_DIR}/${SONDRIK_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/sondrik.1 ${SONDRIK_PACKAGING_DIR}/sondrik.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog ${SONDRIK_PACKAGING_DIR}/changelog @ONLY)

# Manual and changelog compressed the way Debian ships them: best compression, no time stamp.
add_custom_command(
    OUTPUT ${SONDRIK_PACKAGING_DIR}/sondrik.1.gz ${SONDRIK_PACKAGING_DIR}/changelog.gz
    COMMAND ${SONDRIK_GZIP} -9nkf ${SONDRIK_PACKAGING_DIR}/sondrik.1 ${SONDRIK_PACKAGING_DIR}/changelog
    DEPENDS ${SONDRIK_PACKAGING_DIR}/sondrik.1 ${SONDRIK_PACKAGING_DIR}/changelog
    COMMENT "Compressing the manual page and the changelog")
add_custom_target(sondrik_packaging_files ALL
    DEPENDS ${SONDRIK_PACKAGING_DIR}/sondrik.1.gz ${SONDRIK_PACKAGING_DIR}/changelog.gz)

install(TARGETS sondrik RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/lang ${CMAKE_SOURCE_DIR}/resources/styles
    ${CMAKE_SOURCE_DIR}/resources/data ${CMAKE_SOURCE_DIR}/resources/profiles
    DESTINATION share/sondrik PATTERN .keep EXCLUDE)
# Help > Home page shows the manual in the program's own window.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/sondrik/data)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/sondrik.desktop DESTINATION share/applications)
install(FILES ${SONDRIK_PACKAGING_DIR}/${SONDRIK_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/sondrik.svg DESTINATION share/icons/hicolor/scalable/apps)
# The PNG sizes are rendered from the SVG and committed:
#   for s in 16 22 24 32 48 64 128 256; do rsvg-convert -w $s -h $s sondrik.svg -o sondrik-$s.png; done
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/sondrik-${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME sondrik.png)
endforeach()
install(FILES ${SONDRIK_PACKAGING_DIR}/sondrik.1.gz DESTINATION share/man/man1)
install(FILES ${SONDRIK_PACKAGING_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/cmake/debian/copyright
    DESTINATION share/doc/sondrik)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sondrik)
set(CPACK_PACKAGE_VENDOR "The Sondrik developers")
set(CPACK_PACKAGE_CONTACT "The Sondrik developers <packages@sondrik.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch audio converter for MP4 audio and other media files")
# Debian wants the long description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Sondrik converts MP4-family files (.mp4, .m4a, .m4b, .aac) and, optionally,
any other media file to MP3 or WAV with FFmpeg, copying the source's metadata
and cover into an ID3v2 tag. Files are collected in a checkable list; encoder
settings can be saved as profiles, and conversions can run unattended from the
command line without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://sondrik.example.org/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Linked libraries (Qt 6, zlib, the C++ runtime) come from dpkg-shlibdeps; FFmpeg is run and
# MediaInfo loaded at run time, so no linker records them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, libmediainfo0v5")
include(CPack)
