# Writes help2man's include file for kortiva-pile(1): after the options that `--help` lists, the
# help of each subcommand it names, word for word, then the sections written by hand.
#   cmake -DPROGRAM=<kortiva-pile> -DSECTIONS=<include file> -DOUTPUT=<file> -P subcommandhelp.cmake

function(help_of variable)
    execute_process(COMMAND ${PROGRAM} ${ARGN} --help
        OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed: ${status}")
    endif()
    set(${variable} "${help}" PARENT_SCOPE)
endfunction()

help_of(help)
string(REGEX MATCH "\n[A-Za-z ]*[Cc]ommands:\n(  +[^\n]+\n)+" listing "${help}")
string(REGEX MATCHALL "\n  [^ \n]+" subcommands "${listing}")
if(NOT subcommands)
    message(FATAL_ERROR "${PROGRAM} --help lists no subcommands")
endif()

set(text "[>OPTIONS]\n")
foreach(subcommand IN LISTS subcommands)
    string(STRIP "${subcommand}" subcommand)
    help_of(help ${subcommand})
    # Roff: a backslash is written \e, a minus sign \-, and no line starts with a control
    # character.
    string(REPLACE "\\" "\\e" help "${help}")
    string(REPLACE "-" "\\-" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    string(APPEND text ".SS \"kortiva\\-pile ${subcommand}\"\n.nf\n${help}.fi\n")
endforeach()

file(READ ${SECTIONS} sections)
file(WRITE ${OUTPUT} "${text}${sections}")
