// The install folder made from a chosen folder: trailing separators off, then "<sep>Pallund".

export const INSTALL_FOLDER_NAME = 'Pallund';

export function installPathFor(chosen, separator) {
  const trimmed = String(chosen).replace(/[\\/]+$/, '');
  return `${trimmed}${separator}${INSTALL_FOLDER_NAME}`;
}
