#!/usr/bin/env bash
# Builds a signed update for a local or real update server:
#
#   scripts/make-update-package.sh --version 1.1.0.0 --key publisher.pem --out server \
#       --base-url http://127.0.0.1:8000 [--required 1.0.0.0] [--app-id 1003]
#       [--installer FILE] [--execute NAME] [--unsigned-installer]
#
# Writes under --out:
#   update/update.conf                     the update index: {"<app-id>":"<description address>"}
#   update/<app-id>/update.json            the application's update description
#   update/<app-id>/<package>.7z           the package: the installer and its signature
#   update/<app-id>/<package>.7z.sig       the package's detached Ed25519 signature
#
# The installer is FILE, or else a small shell script that writes its version and arguments
# to the file named by YBC_INSTALLER_MARKER (default: $HOME/ybc-installer-marker.txt).
# --key is an Ed25519 private key (openssl genpkey -algorithm ed25519 -out publisher.pem);
# the framework must be built with its public key as YBC_PUBLISHER_KEY.
set -euo pipefail

usage() {
  sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

version="" required="0.0.0.0" app_id="1003" key="" out="" base_url="" installer="" execute=""
sign_installer=1
while [ $# -gt 0 ]; do
  case "$1" in
    --version) version="$2"; shift 2 ;;
    --required) required="$2"; shift 2 ;;
    --app-id) app_id="$2"; shift 2 ;;
    --key) key="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --base-url) base_url="${2%/}"; shift 2 ;;
    --installer) installer="$2"; shift 2 ;;
    --execute) execute="$2"; shift 2 ;;
    --unsigned-installer) sign_installer=0; shift ;;
    -h|--help) usage ;;
    *) echo "unknown option: $1" >&2; usage ;;
  esac
done
[ -n "$version" ] && [ -n "$key" ] && [ -n "$out" ] && [ -n "$base_url" ] || usage
version_field='^[0-9]+$'
IFS=. read -r v1 v2 v3 v4 extra <<<"$version"
for field in "$v1" "$v2" "$v3" "$v4"; do
  [[ "$field" =~ $version_field ]] || { echo "version must be four decimal fields: $version" >&2; exit 2; }
done
[ -z "${extra:-}" ] || { echo "version must be four decimal fields: $version" >&2; exit 2; }
for tool in 7z openssl; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install p7zip-full openssl)" >&2; exit 1; }
done

sign() {
  openssl pkeyutl -sign -rawin -inkey "$key" -in "$1" -out "$1.sig"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/content"

if [ -n "$installer" ]; then
  installer_name=$(basename "$installer")
  cp "$installer" "$work/content/$installer_name"
else
  installer_name="setup-$version.sh"
  cat >"$work/content/$installer_name" <<SCRIPT
#!/bin/sh
# Test installer of version $version: leaves its version and arguments in a marker file.
marker="\${YBC_INSTALLER_MARKER:-\$HOME/ybc-installer-marker.txt}"
{ echo "$version"; for argument in "\$@"; do echo "\$argument"; done; } >"\$marker"
SCRIPT
fi
chmod 755 "$work/content/$installer_name"
if [ "$sign_installer" -eq 1 ]; then
  sign "$work/content/$installer_name"
fi
[ -n "$execute" ] || execute="$installer_name"

app_dir="$out/update/$app_id"
mkdir -p "$app_dir"
package="YBOffice-$version.7z"
rm -f "$app_dir/$package"
(cd "$work/content" && 7z a -t7z -bd -bb0 "$work/$package" . >/dev/null)
mv "$work/$package" "$app_dir/$package"
sign "$app_dir/$package"

# Values go into the documents as they are: the framework's readers take JSON without escapes.
cat >"$app_dir/update.json" <<JSON
{"update":[{"version":"$version","required":"$required","package":"$base_url/update/$app_id/$package","execute":"$execute"}]}
JSON
cat >"$out/update/update.conf" <<JSON
{"$app_id":"$base_url/update/$app_id/update.json"}
JSON

echo "Update $version for application $app_id written to $out"
echo "Index address: $base_url/update/update.conf"
echo "Build the framework with this publisher key (YBC_PUBLISHER_KEY):"
openssl pkey -in "$key" -pubout
