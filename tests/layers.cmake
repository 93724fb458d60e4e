# The layers of src/ (platform <- util <- screen <- requests <- run) and platform's folders
# (process <- files <- terminal <- time): no include reaches up a layer or a folder, none is
# relative, none goes in a circle; and the check itself catches every kind of break it must.
add_test(NAME check_layers
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/check-layers ${CMAKE_SOURCE_DIR}/src)
add_test(NAME check_layers_self_test
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/check-layers --self-test)
