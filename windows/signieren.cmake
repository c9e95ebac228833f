# Signs one Windows program in place (Authenticode, SHA-256) with osslsigncode.
#   cmake -DOSSLSIGNCODE=... -DZERTIFIKAT=cert.pem -DSCHLUESSEL=key.pem -DBESCHREIBUNG=...
#         -DDATEI=program.exe -P signieren.cmake
set(signiert ${DATEI}.signiert)
file(REMOVE ${signiert})
execute_process(
    COMMAND ${OSSLSIGNCODE} sign -certs ${ZERTIFIKAT} -key ${SCHLUESSEL} -h sha256
        -n ${BESCHREIBUNG} -in ${DATEI} -out ${signiert}
    RESULT_VARIABLE ergebnis)
if(NOT ergebnis EQUAL 0)
    file(REMOVE ${signiert})
    message(FATAL_ERROR "signing ${DATEI} failed")
endif()
file(RENAME ${signiert} ${DATEI})
