# Run by web_assets.cmake after the file packager: the later package's index without the
# packager's random package id, whose new value every build would make a new version of the site.
file(READ ${METADATA} metadata)
string(JSON index REMOVE "${metadata}" package_uuid)
file(WRITE ${INDEX} "${index}")
