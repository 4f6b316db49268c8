# quorvel-render --polygons FILE.plg: the polygons of a file drawn over the picture.
#   cmake -DTOOL=path/to/quorvel-render -DDATA=tests/data -DPNG_MATCHES_PPM=path/to/png-matches-ppm
#         -DWORK=scratch/folder -P RenderPolygonsTest.cmake

include(${CMAKE_CURRENT_LIST_DIR}/RenderTestCommon.cmake)

# The three bytes of pixel (x, y) of a 227-pixel-wide binary PPM whose header
# is "P6\n227 149\n255\n" (15 bytes), as hexadecimal text.
function(pixel_at file x y result)
  math(EXPR offset "15 + (${y} * 227 + ${x}) * 3")
  file(READ "${file}" bytes OFFSET ${offset} LIMIT 3 HEX)
  set(${result} "${bytes}" PARENT_SCOPE)
endfunction()

set(picture "${DATA}/jpeg/testorig.jpg")
set(reference "${DATA}/jpeg/testimgflt.ppm")

# One triangle, (10, 10), (100, 10), (100, 100), in the layout the editor saves.
set(tab "\t")
string(ASCII 13 cr)
set(eol "${cr}\n")
file(WRITE "${WORK}/triangle.plg"
  "Polygons${eol}${tab}Polygon 0${eol}"
  "${tab}${tab}Point 0${eol}${tab}${tab}${tab}X=10${eol}${tab}${tab}${tab}Y=10${eol}"
  "${tab}${tab}Point 1${eol}${tab}${tab}${tab}X=100${eol}${tab}${tab}${tab}Y=10${eol}"
  "${tab}${tab}Point 2${eol}${tab}${tab}${tab}X=100${eol}${tab}${tab}${tab}Y=100${eol}")

run(drawn --polygons "${WORK}/triangle.plg" "${picture}" "${WORK}/drawn.ppm")
check("drawn: exit ${drawn_rc}, ${drawn_err}" drawn_rc EQUAL 0)
# A marker is red; a pixel of the outline is the picture's inverted; a pixel
# away from the polygon is the picture's own.
pixel_at("${WORK}/drawn.ppm" 9 9 marker)
check("marker at (9, 9) is ${marker}" marker STREQUAL "ff0000")
pixel_at("${WORK}/drawn.ppm" 50 10 outline)
pixel_at("${reference}" 50 10 original)
foreach(channel 0 2 4)
  string(SUBSTRING "${outline}" ${channel} 2 a)
  string(SUBSTRING "${original}" ${channel} 2 b)
  math(EXPR sum "0x${a} + 0x${b}")
  check("outline pixel (50, 10) is ${outline}, not the inverse of ${original}" sum EQUAL 255)
endforeach()
pixel_at("${WORK}/drawn.ppm" 200 140 away)
pixel_at("${reference}" 200 140 untouched)
check("pixel (200, 140) changed" away STREQUAL untouched)

# The same drawing as PNG holds the very pixels of the PPM.
run(drawn_png --polygons "${WORK}/triangle.plg" "${picture}" "${WORK}/drawn.png")
check("drawn PNG: exit ${drawn_png_rc}, ${drawn_png_err}" drawn_png_rc EQUAL 0)
execute_process(COMMAND "${PNG_MATCHES_PPM}" "${WORK}/drawn.png" "${WORK}/drawn.ppm"
                RESULT_VARIABLE png_same ERROR_VARIABLE png_difference)
check("drawn PNG: not the PPM's pixels: ${png_difference}" png_same EQUAL 0)

# Failures: the message as the failure report shows it, exit 1, no file.
run(missing --polygons "${WORK}/missing.plg" "${picture}" "${WORK}/missing.ppm")
check("missing file: exit ${missing_rc}" missing_rc EQUAL 1)
check("missing file: said ${missing_err}" missing_err STREQUAL "Cannot open file ${WORK}/missing.plg.\n")
check("missing file: wrote a file" NOT EXISTS "${WORK}/missing.ppm")

file(WRITE "${WORK}/deep.plg" "a${eol}${tab}${tab}b${eol}")
run(deep --polygons "${WORK}/deep.plg" "${picture}" "${WORK}/deep.ppm")
check("level error: exit ${deep_rc}" deep_rc EQUAL 1)
check("level error: said ${deep_err}" deep_err STREQUAL "Invalid level (2) for item \"b\"\n")
check("level error: wrote a file" NOT EXISTS "${WORK}/deep.ppm")

# A label with control bytes, longer than a message quotes: cut after 256
# characters, and its escape sequence printed as text, not sent to the terminal.
string(ASCII 27 esc)
string(REPEAT "x" 300 long)
file(WRITE "${WORK}/hostile.plg" "a${eol}${tab}${tab}${esc}[2J${long}${eol}")
run(hostile --polygons "${WORK}/hostile.plg" "${picture}" "${WORK}/hostile.ppm")
string(REPEAT "x" 252 kept)
check("hostile label: exit ${hostile_rc}" hostile_rc EQUAL 1)
check("hostile label: said ${hostile_err}"
      hostile_err STREQUAL "Invalid level (2) for item \"\\x1B[2J${kept}…\"\n")

file(WRITE "${WORK}/empty.plg" "")
run(empty --polygons "${WORK}/empty.plg" "${picture}" "${WORK}/empty.ppm")
check("empty file: exit ${empty_rc}" empty_rc EQUAL 1)
check("empty file: said ${empty_err}" empty_err STREQUAL "Invalid index.\n")

run(novalue "${picture}" "${WORK}/novalue.ppm" --polygons)
check("--polygons without a file: exit ${novalue_rc}" novalue_rc EQUAL 2)
