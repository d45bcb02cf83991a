# Writes OUT as the language file BASE followed by every fragment of FRAGMENTS (a list), each
# starting on a line of its own.
file(READ "${BASE}" text)
string(REPLACE "|" ";" FRAGMENTS "${FRAGMENTS}")
foreach(fragment ${FRAGMENTS})
    file(READ "${fragment}" part)
    if(NOT text MATCHES "\n$")
        string(APPEND text "\n")
    endif()
    string(APPEND text "\n${part}")
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
