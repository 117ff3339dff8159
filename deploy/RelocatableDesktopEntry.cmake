# Run by cpack on the staged files before it packs them. The installed desktop entry names the
# directory it was installed into, which for a package is cpack's staging folder; a player
# unpacks the archive anywhere, so its entry starts vrh.exe from where the entry itself lies
# (%k, the entry's own file) and takes a themed icon.
set(exec [=[Exec=sh -c "exec \\"\\${0%%/*}/vrh.exe\\"" %k]=])
file(GLOB_RECURSE entries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*vrh.desktop")
foreach(entry IN LISTS entries)
  file(STRINGS "${entry}" lines)
  set(text "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Exec=")
      set(line "${exec}")
    elseif(line MATCHES "^Icon=")
      set(line "Icon=applications-games")
    elseif(line MATCHES "^Path=")
      continue()
    endif()
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE "${entry}" "${text}")
endforeach()
