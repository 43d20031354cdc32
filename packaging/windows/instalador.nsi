; The installer of the Conversor TELMORA for Windows x64. scripts/windows.sh
; makes it with:
;   makensis -DVERSAO=<version> -DPASTA=<the installed folder, made ready>
;            -DSAIDA=<installer .exe> -DDESINSTALAR=<list of Delete lines> instalador.nsi
; It installs the folder into Program Files, a Start-menu folder (the window,
; the operator's manual, the uninstaller) and the entry of "Programs and
; Features"; "/S" installs and uninstalls without a question.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

!define NOME "Conversor TELMORA"
!define CHAVE "Software\Microsoft\Windows\CurrentVersion\Uninstall\ConversorTelmora"

Name "${NOME} ${VERSAO}"
OutFile "${SAIDA}"
InstallDir "$PROGRAMFILES64\${NOME}"
InstallDirRegKey HKLM "${CHAVE}" "InstallLocation"
BrandingText "${NOME} ${VERSAO}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\ConversorTelmora.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Function .onInit
  SetRegView 64
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "O ${NOME} precisa de um Windows de 64 bits."
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Programa"
  SetOutPath "$INSTDIR"
  File /r "${PASTA}\*"
  WriteUninstaller "$INSTDIR\Desinstalar.exe"

  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${NOME}"
  CreateShortcut "$SMPROGRAMS\${NOME}\${NOME}.lnk" "$INSTDIR\ConversorTelmora.exe"
  CreateShortcut "$SMPROGRAMS\${NOME}\Manual do operador.lnk" "$INSTDIR\doc\manual-operador.md"
  CreateShortcut "$SMPROGRAMS\${NOME}\Desinstalar.lnk" "$INSTDIR\Desinstalar.exe"

  WriteRegStr HKLM "${CHAVE}" "DisplayName" "${NOME}"
  WriteRegStr HKLM "${CHAVE}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKLM "${CHAVE}" "Publisher" "${NOME}"
  WriteRegStr HKLM "${CHAVE}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${CHAVE}" "DisplayIcon" "$INSTDIR\ConversorTelmora.exe"
  WriteRegStr HKLM "${CHAVE}" "UninstallString" '"$INSTDIR\Desinstalar.exe"'
  WriteRegStr HKLM "${CHAVE}" "QuietUninstallString" '"$INSTDIR\Desinstalar.exe" /S'
  WriteRegDWORD HKLM "${CHAVE}" "NoModify" 1
  WriteRegDWORD HKLM "${CHAVE}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Only what the installer put there: a settings file, a log or a Quavino
  ; copy the operator left in the folder stays, and so does the folder then.
!include "${DESINSTALAR}"
  Delete "$INSTDIR\Desinstalar.exe"
  RMDir "$INSTDIR"

  SetShellVarContext all
  Delete "$SMPROGRAMS\${NOME}\${NOME}.lnk"
  Delete "$SMPROGRAMS\${NOME}\Manual do operador.lnk"
  Delete "$SMPROGRAMS\${NOME}\Desinstalar.lnk"
  RMDir "$SMPROGRAMS\${NOME}"
  DeleteRegKey HKLM "${CHAVE}"
SectionEnd
