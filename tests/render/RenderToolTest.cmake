# Runs quorvel-render as a user would and checks what it writes and says.
#   cmake -DTOOL=path/to/quorvel-render -DDATA=tests/data -DPNG_MATCHES_PPM=path/to/png-matches-ppm
#         -DWORK=scratch/folder -P RenderToolTest.cmake

include(${CMAKE_CURRENT_LIST_DIR}/RenderTestCommon.cmake)

# The float-DCT reference decode of libjpeg's test image, written as PPM, is
# byte for byte the reference file.
run(ppm "${DATA}/jpeg/testorig.jpg" "${WORK}/testorig.ppm")
check("PPM: exit ${ppm_rc}, ${ppm_err}" ppm_rc EQUAL 0)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/testorig.ppm" "${DATA}/jpeg/testimgflt.ppm"
                RESULT_VARIABLE same)
check("PPM: differs from testimgflt.ppm" same EQUAL 0)

# PNG: the signature, then IHDR with 227 x 149, 8 bits, colour type 2 (RGB).
run(png "${DATA}/jpeg/testorig.jpg" "${WORK}/testorig.png")
check("PNG: exit ${png_rc}, ${png_err}" png_rc EQUAL 0)
file(READ "${WORK}/testorig.png" head LIMIT 26 HEX)
check("PNG: header ${head}" head STREQUAL "89504e470d0a1a0a0000000d49484452000000e3000000950802")
# ...holding the very pixels of the PPM.
execute_process(COMMAND "${PNG_MATCHES_PPM}" "${WORK}/testorig.png" "${WORK}/testorig.ppm"
                RESULT_VARIABLE png_same ERROR_VARIABLE png_difference)
check("PNG: not the PPM's pixels: ${png_difference}" png_same EQUAL 0)

# Failures: the message as the failure report shows it, exit 1, no file.
run(unknown "${WORK}/plan.png" "${WORK}/unknown.png")
check("unknown extension: exit ${unknown_rc}" unknown_rc EQUAL 1)
check("unknown extension: said ${unknown_err}" unknown_err STREQUAL "Unknown picture file extension (.png)\n")
check("unknown extension: wrote a file" NOT EXISTS "${WORK}/unknown.png")

run(missing "${WORK}/missing.jpg" "${WORK}/missing.png")
check("missing file: exit ${missing_rc}" missing_rc EQUAL 1)
check("missing file: said ${missing_err}" missing_err STREQUAL "Cannot open file ${WORK}/missing.jpg.\n")
check("missing file: wrote a file" NOT EXISTS "${WORK}/missing.png")

run(nofolder "${DATA}/jpeg/testorig.jpg" "${WORK}/no folder/out.png")
check("no output folder: exit ${nofolder_rc}" nofolder_rc EQUAL 1)
check("no output folder: said ${nofolder_err}" nofolder_err STREQUAL "Cannot create file ${WORK}/no folder/out.png.\n")

# An output that is no regular file is refused, not written into or replaced.
run(device "${DATA}/jpeg/testorig.jpg" /dev/null)
check("device output: exit ${device_rc}" device_rc EQUAL 1)
check("device output: said ${device_err}" device_err STREQUAL "Cannot create file /dev/null: not a regular file.\n")
run(folder "${DATA}/jpeg/testorig.jpg" "${WORK}")
check("folder output: exit ${folder_rc}" folder_rc EQUAL 1)
check("folder output: said ${folder_err}" folder_err STREQUAL "Cannot create file ${WORK}.\n")

# A file-size limit ends the write with a message, not the process with a
# signal; the old file stays and no temporary file is left.
file(WRITE "${WORK}/limited.ppm" "old")
execute_process(COMMAND sh -c "ulimit -f 40 && exec \"$0\" \"$@\"" "${TOOL}" "${DATA}/jpeg/testorig.jpg"
                        "${WORK}/limited.ppm"
                RESULT_VARIABLE limited_rc ERROR_VARIABLE limited_err)
check("size limit: exit ${limited_rc}" limited_rc EQUAL 1)
check("size limit: said ${limited_err}"
      limited_err STREQUAL "Cannot write file ${WORK}/limited.ppm: File too large.\n")
file(READ "${WORK}/limited.ppm" limited)
check("size limit: old output changed" limited STREQUAL "old")
file(GLOB limited_leftovers "${WORK}/.limited.ppm*")
check("size limit: temporary files left: ${limited_leftovers}" NOT limited_leftovers)

# An old output file is kept when the picture fails.
file(WRITE "${WORK}/old.png" "old")
run(keep "${DATA}/jpeg/reftest/mozilla/jpg-size-6x6.jpg" "${WORK}/old.png")
check("bad JPEG: exit ${keep_rc}" keep_rc EQUAL 1)
file(READ "${WORK}/old.png" old)
check("bad JPEG: old output changed" old STREQUAL "old")
file(GLOB leftovers "${WORK}/*.png.*")
check("temporary files left: ${leftovers}" NOT leftovers)

# An empty picture (a zero-byte bitmap) has no pixels to write.
file(WRITE "${WORK}/empty.bmp" "")
run(empty "${WORK}/empty.bmp" "${WORK}/empty.png")
check("empty picture: exit ${empty_rc}" empty_rc EQUAL 1)
check("empty picture: said ${empty_err}"
      empty_err STREQUAL "The picture is empty: there is nothing to write to ${WORK}/empty.png.\n")
check("empty picture: wrote a file" NOT EXISTS "${WORK}/empty.png")

run(usage "${DATA}/jpeg/testorig.jpg")
check("one argument: exit ${usage_rc}" usage_rc EQUAL 2)
