# Writes the issue codes' names (case and raw value, in row order) from the
# catalog's rows, for the enumeration's header:
#     cmake -DCATALOG=<IssueCatalog.inc> -DOUTPUT=<IssueCodeNames.inc> -P IssueCodeNames.cmake
# The output is replaced only when a name changes, so an edit of a row's
# texts leaves it, and every unit that names a code, untouched.

file(READ "${CATALOG}" catalog)
# A row begins a line; its first two columns may be split over lines.
string(REGEX MATCHALL "\nVANTOREL_ISSUE\\([ \t\r\n]*[A-Za-z0-9_]+,[ \t\r\n]*\"[^\"]*\"" rows
       "\n${catalog}")
if(NOT rows)
    message(FATAL_ERROR "${CATALOG}: no VANTOREL_ISSUE rows")
endif()

set(names "// Generated from VantorelCore/Findings/IssueCatalog.inc when it is built:\n")
string(APPEND names "// each row's case and raw value, in row order.\n")
foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\nVANTOREL_ISSUE\\([ \t\r\n]*([A-Za-z0-9_]+),[ \t\r\n]*(\"[^\"]*\")$"
           "VANTOREL_ISSUE_NAME(\\1, \\2)\n" name "${row}")
    string(APPEND names "${name}")
endforeach()

file(WRITE "${OUTPUT}.new" "${names}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
