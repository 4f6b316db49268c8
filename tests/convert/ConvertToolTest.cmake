# Runs quorvel-convert as a user would and checks what it writes and says:
# the formats by extension or by option, the usage, and failures.
#   cmake -DTOOL=path/to/quorvel-convert -DDATA=tests/data -DWORK=scratch/folder -P ConvertToolTest.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../render/RenderTestCommon.cmake)

set(mixed "${DATA}/exchange/mixed")

# Formats by extension, and by option where the names do not tell.
run(labelme "${mixed}.plg" "${WORK}/out.json")
check("to LabelMe: exit ${labelme_rc}, ${labelme_err}" labelme_rc EQUAL 0 AND labelme_err MATCHES "^$")
file(READ "${WORK}/out.json" written)
file(READ "${mixed}.json" expected)
check("to LabelMe: not mixed.json" written STREQUAL expected)

run(named --from labelme --to plg "${WORK}/out.json" "${WORK}/back.data")
check("named formats: exit ${named_rc}, ${named_err}" named_rc EQUAL 0)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/back.data" "${mixed}.plg" RESULT_VARIABLE same)
check("named formats: back.data is not mixed.plg" same EQUAL 0)

# Written into a pipe where it is, as the editor writes into one.
run(piped --to geojson "${mixed}.plg" /dev/stdout)
file(READ "${mixed}.geojson" expected)
check("into a pipe: exit ${piped_rc}, ${piped_err}" piped_rc EQUAL 0 AND piped_out STREQUAL expected)

# Failures: the message as the failure report shows it, control characters
# escaped, exit 1, no file.
run(missing "${WORK}/missing.plg" "${WORK}/missing.json")
check("missing input: exit ${missing_rc}" missing_rc EQUAL 1)
check("missing input: said ${missing_err}" missing_err STREQUAL "Cannot open file ${WORK}/missing.plg.\n")
check("missing input: wrote a file" NOT EXISTS "${WORK}/missing.json")

string(ASCII 1 control)
file(WRITE "${WORK}/misfit.plg" "Poly${control}gons\r\n")
run(misfit "${WORK}/misfit.plg" "${WORK}/misfit.json")
check("misfit: exit ${misfit_rc}" misfit_rc EQUAL 1)
check("misfit: said ${misfit_err}" misfit_err STREQUAL
      "${WORK}/misfit.plg, line 1: node \"Poly\\x01gons\" (Poly\\x01gons) does not fit: the top-level node is \"Polygons\"\n")
check("misfit: wrote a file" NOT EXISTS "${WORK}/misfit.json")

# A number whose fraction and exponent overflowed RapidJSON's own conversion
# (which then read far outside its table) converts, as a member not read.
file(WRITE "${WORK}/number.json" "{\"x\": 0.0000000001e-2147483639, \"shapes\": []}")
run(number "${WORK}/number.json" "${WORK}/number.plg")
check("overflowing number: exit ${number_rc}, ${number_err}" number_rc EQUAL 0 AND number_err MATCHES "^$")

# The picture is named from the output's folder as the system resolves both:
# link/.. is real, where link leads up from. A name that is not UTF-8 is
# refused, its bytes shown as \xNN.
file(MAKE_DIRECTORY "${WORK}/real/sub")
file(COPY_FILE "${DATA}/bmp/g/pal1.bmp" "${WORK}/real/pic.bmp")
file(CREATE_LINK "real/sub" "${WORK}/link" SYMBOLIC)
run(linked --picture "${WORK}/link/../pic.bmp" "${mixed}.plg" "${WORK}/linked.json")
file(READ "${WORK}/linked.json" linked)
check("picture up from a link: exit ${linked_rc}, ${linked_err}" linked_rc EQUAL 0)
check("picture up from a link: not named real/pic.bmp" linked MATCHES "\"imagePath\": \"real/pic.bmp\"")
file(WRITE "${WORK}/make-name.sh" "cp \"$1\" \"$2/pic$(printf '\\351').bmp\"\n")
execute_process(COMMAND sh "${WORK}/make-name.sh" "${DATA}/bmp/g/pal1.bmp" "${WORK}")
file(GLOB latin1_picture "${WORK}/pic*.bmp")
run(latin1 --picture "${latin1_picture}" "${mixed}.plg" "${WORK}/latin1.json")
check("picture name not UTF-8: exit ${latin1_rc}" latin1_rc EQUAL 1)
check("picture name not UTF-8: said ${latin1_err}" latin1_err STREQUAL
      "${WORK}/latin1.json: the picture's path from this file's folder, pic\\xE9.bmp, is not UTF-8, and JSON text cannot hold it exactly.\n")
check("picture name not UTF-8: wrote a file" NOT EXISTS "${WORK}/latin1.json")

# A file-size limit ends the write with a message; the old file stays and no
# temporary file is left.
file(WRITE "${WORK}/limited.json" "old")
file(WRITE "${WORK}/large.json" "{\"shapes\": [")
foreach(i RANGE 2000)
  file(APPEND "${WORK}/large.json" "{\"label\": \"shape ${i}\", \"points\": [[1, 2], [3, 4], [5, 6]]}, ")
endforeach()
file(APPEND "${WORK}/large.json" "{\"points\": []}]}")
execute_process(COMMAND sh -c "ulimit -f 40 && exec \"$0\" \"$@\"" "${TOOL}" "${WORK}/large.json" "${WORK}/limited.json"
                RESULT_VARIABLE limited_rc ERROR_VARIABLE limited_err)
check("size limit: exit ${limited_rc}" limited_rc EQUAL 1)
check("size limit: said ${limited_err}" limited_err STREQUAL "Cannot write file ${WORK}/limited.json: File too large.\n")
file(READ "${WORK}/limited.json" limited)
check("size limit: old output changed" limited STREQUAL "old")
file(GLOB leftovers "${WORK}/.*")
check("temporary files left: ${leftovers}" NOT leftovers)

# Arguments that make no conversion: the reason and the usage, exit 2.
run(help --help)
check("help: exit ${help_rc}" help_rc EQUAL 0 AND help_out MATCHES "^usage: quorvel-convert")
foreach(case
        "none|give one input and one output file"
        "three;a.plg;b.json;c.json|give one input and one output file"
        "extension;a.txt;b.json|the format of a.txt is not known by its extension: give --from"
        "output extension;a.plg;b.txt|the format of b.txt is not known by its extension: give --to"
        "unknown name;--to;kml;a.plg;b.kml|unknown format \"kml\""
        "written only;--from;svg;a.svg;b.plg|svg files are written, not read"
        "coco without picture;--to;coco;a.plg;b.json|coco needs --picture"
        "picture for plg;--picture;p.bmp;a.json;b.plg|plg files take no picture"
        "unknown option;--frm;plg;a.plg;b.json|-")
  string(REPLACE "|" ";" parts "${case}")
  list(POP_BACK parts reason)
  list(POP_FRONT parts name)
  run(usage ${parts})
  check("${name}: exit ${usage_rc}" usage_rc EQUAL 2)
  if(reason STREQUAL "-")
    check("${name}: said ${usage_err}" usage_err MATCHES "^usage: quorvel-convert")
  else()
    check("${name}: said ${usage_err}" usage_err MATCHES "^quorvel-convert: ([^\n]*)\nusage: quorvel-convert")
    check("${name}: said '${CMAKE_MATCH_1}', not '${reason}'" CMAKE_MATCH_1 STREQUAL reason)
  endif()
endforeach()
