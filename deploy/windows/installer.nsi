; The Windows installer of a player's program directory, for the current player only (no
; administrator). deploy/windows/make-installer builds it with Debian's makensis and defines:
;   VERSION   the project version, four numbers
;   STAGE     the program directory to install, as it is to be laid out
;   OUTFILE   the installer to write
;   OWN_FILES an include file whose macro RemoveOwnFiles removes every file and folder of STAGE
;   ICON      the installer's and the uninstaller's icon
;   SIZE_KIB  the size of STAGE in KiB
;   SIGN      a command signing the file named by its last argument in place (optional)
;
; The program directory must stay writable by the player: the launcher replaces itself there and
; writes vrh.cfg, the version files, Log\ and the game's data beside itself. So it goes under the
; player's own %LOCALAPPDATA%\Programs by default.
;
; The uninstaller removes everything in the folder only when the installation owns it: the
; folder was missing or empty when first installed into (recorded beside the uninstall entry).
; A folder that held other files before keeps them, and the game's data with them: only the
; installed files and the launcher's own files, known by name, go.

Unicode true
Target amd64-unicode
ManifestSupportedOS all
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!include MUI2.nsh
!include LogicLib.nsh
!include "${OWN_FILES}"

!define PRODUCT "Varnholt"
!define PUBLISHER "Varnholt"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnholt"
!define UNINSTALLER "Uninstall.exe"
; Beside the uninstall entry: 1 when the folder was the installation's own from the start.
!define OWNS_FOLDER "VarnholtOwnsFolder"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; Installing again goes to the folder of the earlier installation.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"'
!endif

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\vrh.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${PUBLISHER}"

Var OwnsFolder

; Sets $OwnsFolder to 1 when the installation may later remove the whole folder: it is missing
; or empty now, or an earlier installation registered it as its own.
Function DecideOwnership
  StrCpy $OwnsFolder 0
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "${OWNS_FOLDER}"
  ${If} $0 == $INSTDIR
  ${AndIf} $1 == 1
    StrCpy $OwnsFolder 1
    Return
  ${EndIf}
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $OwnsFolder 1
    Return
  ${EndIf}
  FindFirst $0 $1 "$INSTDIR\*.*"
  ${DoWhile} $1 != ""
    ${If} $1 != "."
    ${AndIf} $1 != ".."
      FindClose $0
      Return
    ${EndIf}
    FindNext $0 $1
  ${Loop}
  FindClose $0
  StrCpy $OwnsFolder 1
FunctionEnd

; A running launcher cannot be replaced: the player closes it first. A silent install ends with
; exit status 2 instead.
!macro RefuseWhileRunning
  ${If} ${FileExists} "$INSTDIR\vrh.exe"
    ${Do}
      ClearErrors
      FileOpen $0 "$INSTDIR\vrh.exe" a
      ${IfNot} ${Errors}
        FileClose $0
        ${Break}
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "${PRODUCT} is running from $INSTDIR. Close it, then press Retry." /SD IDCANCEL IDRETRY +2
      Abort
    ${Loop}
  ${EndIf}
!macroend

Section "Install"
  !insertmacro RefuseWhileRunning
  Call DecideOwnership
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The shortcuts start the launcher in its program directory.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\vrh.exe"
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\vrh.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vrh.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "${OWNS_FOLDER}" $OwnsFolder
  ; What was installed, not the folder, which may hold other files.
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KIB}
SectionEnd

; Removes, by name, what the launcher writes directly in its program directory (its settings,
; version and record files, the client code, a downloaded new launcher, the temporary files,
; kept downloads and staging folders of an update, its error report), then the installed files
; and every folder left empty.
Function un.RemoveByName
  Delete "$INSTDIR\vrh.cfg"
  Delete "$INSTDIR\vrh.dat"
  Delete "$INSTDIR\vrhc.dat"
  Delete "$INSTDIR\vrhc.ecd"
  Delete "$INSTDIR\vrh.files"
  Delete "$INSTDIR\VRH"
  Delete "$INSTDIR\vrh.cfg.tmp*"
  Delete "$INSTDIR\vrh.dat.tmp*"
  Delete "$INSTDIR\vrhc.dat.tmp*"
  Delete "$INSTDIR\vrh.files.tmp*"
  Delete "$INSTDIR\.vrh-resume-*"
  Delete "$INSTDIR\.vrh-part*"
  FindFirst $0 $1 "$INSTDIR\.vrh-staging-*"
  ${DoWhile} $1 != ""
    RMDir /r "$INSTDIR\$1"
    FindNext $0 $1
  ${Loop}
  FindClose $0
  Delete "$INSTDIR\Log\ErrorReport.txt"
  RMDir "$INSTDIR\Log"
  !insertmacro RemoveOwnFiles
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
FunctionEnd

Section "Uninstall"
  !insertmacro RefuseWhileRunning
  SetShellVarContext current
  ; The uninstaller runs from a copy in TEMP; leave the folder so that it can go.
  SetOutPath "$TEMP"
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "${OWNS_FOLDER}"
  ; The entry and the shortcuts are this installation's only while the entry names its folder:
  ; a later installation elsewhere has taken them over.
  ${If} $0 == $INSTDIR
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$DESKTOP\${PRODUCT}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
  ${If} $0 == $INSTDIR
  ${AndIf} $1 == 1
    RMDir /r "$INSTDIR"
  ${Else}
    Call un.RemoveByName
    ${If} ${FileExists} "$INSTDIR\*.*"
      DetailPrint "$INSTDIR held other files before ${PRODUCT} was installed: they stay, and so do the game's data files."
    ${EndIf}
  ${EndIf}
SectionEnd
