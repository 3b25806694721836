# Turns the Markdown user guide into one HTML page next to the program, with its pictures in a
# folder beside it. Run with cmake -P and the variables:
#   CMARK      the cmark-gfm program
#   SOURCE     docs/使用说明.md
#   TEMPLATE   the page around the text; @GUIDE_BODY@ stands for the text
#   PICTURES   the folder the guide's pictures come from (docs/screenshots)
#   OUTPUT     the HTML file to write
#   PICTURES_OUT  the folder of pictures next to it
execute_process(
  COMMAND "${CMARK}" --unsafe --extension table --extension autolink --to html "${SOURCE}"
  OUTPUT_VARIABLE body
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm could not read ${SOURCE}")
endif()

get_filename_component(pictures_name "${PICTURES_OUT}" NAME)
string(REPLACE "src=\"screenshots/" "src=\"${pictures_name}/" body "${body}")

# Only the pictures the guide shows are copied, and every one of them must exist.
string(REGEX MATCHALL "src=\"${pictures_name}/[^\"]+\"" used "${body}")
file(REMOVE_RECURSE "${PICTURES_OUT}")
file(MAKE_DIRECTORY "${PICTURES_OUT}")
foreach(reference IN LISTS used)
  string(REGEX REPLACE "^src=\"${pictures_name}/([^\"]+)\"$" "\\1" picture "${reference}")
  if(NOT EXISTS "${PICTURES}/${picture}")
    message(FATAL_ERROR "the user guide shows ${picture}, which is not in ${PICTURES}")
  endif()
  file(COPY "${PICTURES}/${picture}" DESTINATION "${PICTURES_OUT}")
endforeach()

file(READ "${TEMPLATE}" page)
string(REPLACE "@GUIDE_BODY@" "${body}" page "${page}")
file(WRITE "${OUTPUT}.part" "${page}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
