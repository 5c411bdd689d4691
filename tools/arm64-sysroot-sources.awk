# Turns the machine's apt sources into the arm64 sources of tools/arm64-sysroot:
# every enabled binary ("deb") source of the machine's release (its suite is
# RELEASE or RELEASE-something: updates, security, backports) for arm64,
# with its address, components, keys and other options as the machine has
# them. Sources of other releases, third-party suites and source packages
# are left out.
#
# Usage: awk -v release=CODENAME -v list=OUT.list -v sources=OUT.sources \
#          -f this FILE...
# FILEs ending in .sources are read as deb822 stanzas, any other as
# one-line entries. One-line entries go to `list` in that form, stanzas to
# `sources`; each source written is counted on standard output.

function ours(suite) {
  return suite == release || index(suite, release "-") == 1
}

function lower(s) { return tolower(s) }

# deb822: a stanza is gathered field by field and written when it ends.
function resetStanza() {
  nFields = 0
  delete fieldName
  delete fieldText
  types = ""
  suites = ""
  enabled = "yes"
  current = 0
}

function endStanza(    i, n, parts, keep, name, k) {
  if (nFields == 0) return
  n = split(types, parts, /[ \t]+/)
  keep = 0
  for (i = 1; i <= n; i++) if (parts[i] == "deb") keep = 1
  if (lower(enabled) == "no") keep = 0
  n = split(suites, parts, /[ \t]+/)
  kept = ""
  for (i = 1; i <= n; i++) {
    if (parts[i] != "" && ours(parts[i])) kept = kept (kept == "" ? "" : " ") parts[i]
  }
  if (keep && kept != "") {
    if (written++) print "" > sources
    print "Types: deb" > sources
    print "Suites: " kept > sources
    print "Architectures: arm64" > sources
    for (k = 1; k <= nFields; k++) {
      name = lower(fieldName[k])
      if (name == "types" || name == "suites" || name == "enabled" ||
          name ~ /^architectures/) continue
      printf "%s", fieldText[k] > sources
    }
    count++
  }
  resetStanza()
}

function stanzaLine(line,    name, value) {
  if (line ~ /^[ \t]*#/) return
  if (line ~ /^[ \t]*$/) {
    endStanza()
    return
  }
  if (line ~ /^[ \t]/) {
    # A continuation of the field before, kept as it is.
    if (!current) return
    fieldText[current] = fieldText[current] line "\n"
    if (lower(fieldName[current]) == "types") types = types " " line
    else if (lower(fieldName[current]) == "suites") suites = suites " " line
    return
  }
  name = line
  sub(/:.*/, "", name)
  value = line
  sub(/^[^:]*:[ \t]*/, "", value)
  sub(/[ \t]+$/, "", value)
  fieldName[++nFields] = name
  fieldText[nFields] = line "\n"
  current = nFields
  if (lower(name) == "types") types = value
  else if (lower(name) == "suites") suites = value
  else if (lower(name) == "enabled") enabled = value
}

# One line: deb [option=value ...] URI SUITE COMPONENT...
function oneLine(line,    n, w, i, options, opt, uri, suite, rest) {
  sub(/#.*/, "", line)
  n = split(line, w, /[ \t]+/)
  i = 1
  if (w[i] == "") i++
  if (w[i] != "deb") return
  i++
  options = ""
  if (substr(w[i], 1, 1) == "[") {
    # The options, "[a=b c=d]" or "[ a=b ]", up to the word ending in "]".
    while (i <= n) {
      opt = w[i]
      last = opt ~ /\]$/
      gsub(/[\[\]]/, "", opt)
      if (opt != "" && lower(opt) !~ /^arch(itectures)?[-+]?=/) {
        options = options " " opt
      }
      i++
      if (last) break
    }
  }
  uri = w[i++]
  suite = w[i++]
  if (uri == "" || suite == "" || !ours(suite)) return
  rest = ""
  for (; i <= n; i++) if (w[i] != "") rest = rest " " w[i]
  print "deb [arch=arm64" options "] " uri " " suite rest > list
  count++
}

BEGIN {
  if (release == "" || list == "" || sources == "") {
    print "arm64-sysroot-sources.awk: set release, list and sources" > "/dev/stderr"
    exit 2
  }
  printf "" > list
  printf "" > sources
  resetStanza()
}

FNR == 1 {
  if (previous ~ /\.sources$/) endStanza()
  previous = FILENAME
}

{
  if (FILENAME ~ /\.sources$/) stanzaLine($0)
  else oneLine($0)
}

END {
  if (previous ~ /\.sources$/) endStanza()
  print count + 0
}
