# bash completion of radioctl: its commands, each command's options, the
# port kinds after --port and files by what the command reads.
# The lists below are checked against 'radioctl COMMAND --help'.

_radioctl_commands="info read write verify backup restore show check export import help ports"
_radioctl_every="--quiet --verbose --help --version"

_radioctl_options() {
  case $1 in
    info) echo "--port --json --byte-write" ;;
    read) echo "--port --output --byte-write" ;;
    write) echo "--port --no-backup --full-write --byte-write" ;;
    verify) echo "--port --json --byte-write" ;;
    backup) echo "--port --output --byte-write" ;;
    restore) echo "--port --no-backup --full-write --force --byte-write" ;;
    show) echo "--port --json --byte-write" ;;
    check) echo "--json" ;;
    export) echo "--output --keep --renumber" ;;
    import) echo "--output --skip-bad --renumber" ;;
    ports) echo "--json" ;;
    help) echo "" ;;
  esac
}

# The files a command reads, by their extension.
_radioctl_files() {
  case $1 in
    restore) echo '@(bin|eep|BIN|EEP)' ;;
    import) echo '@(csv|CSV)' ;;
    *) echo '@(chn|CHN|csv|CSV)' ;;
  esac
}

_radioctl() {
  local cur prev words cword
  _init_completion -n = || return
  local command="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      -o | --output | --port) ((i++)) ;;
      -*) ;;
      *) command=${words[i]}; break ;;
    esac
  done

  case $prev in
    -o | --output)
      _filedir
      return
      ;;
  esac
  case $cur in
    --port=emulator:*)
      cur=${cur#--port=emulator:}
      _filedir '@(bin|eep|BIN|EEP)'
      return
      ;;
    --port=*)
      cur=${cur#--port=}
      COMPREPLY=($(compgen -W "lpt1 lpt2 lpt3 emulator: $(compgen -G '/dev/parport*')" -- "$cur"))
      compopt -o nospace
      return
      ;;
    --output=*)
      cur=${cur#--output=}
      _filedir
      return
      ;;
    -*)
      COMPREPLY=($(compgen -W "$(_radioctl_options "$command") $_radioctl_every" -- "$cur"))
      [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
      return
      ;;
  esac
  if [[ -z $command ]]; then
    COMPREPLY=($(compgen -W "$_radioctl_commands" -- "$cur"))
  elif [[ $command == help ]]; then
    COMPREPLY=($(compgen -W "$_radioctl_commands" -- "$cur"))
  else
    _filedir "$(_radioctl_files "$command")"
  fi
}
complete -F _radioctl radioctl
