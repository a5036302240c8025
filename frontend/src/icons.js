// Font Awesome's core with only the icons the page uses: an <i> with an icon's classes gets the
// icon's SVG at run time. A class that is not listed here draws nothing, so a new icon in a
// template must be added below (a unit test compares the two).
import { config, dom, library } from '@fortawesome/fontawesome-svg-core';
import * as brands from '@fortawesome/free-brands-svg-icons';
import * as solid from '@fortawesome/free-solid-svg-icons';

export const ICONS = [
  solid.faAngleLeft,
  solid.faAngleRight,
  solid.faAnglesLeft,
  solid.faAnglesRight,
  solid.faArrowRotateRight,
  solid.faArrowsRotate,
  solid.faChartArea,
  solid.faChartGantt,
  solid.faChartLine,
  solid.faCircleNotch,
  solid.faCloudArrowDown,
  solid.faComments,
  brands.faDiscord,
  solid.faDownload,
  solid.faEarthAmericas,
  solid.faFolderOpen,
  solid.faFolderTree,
  solid.faGear,
  solid.faNewspaper,
  solid.faPlay,
  solid.faScaleBalanced,
  solid.faTrashCan,
  solid.faTriangleExclamation,
  solid.faUserGroup,
  solid.faUsers,
];

// Vue keeps references to the elements it rendered, so the SVG goes inside each <i> instead of
// taking its place; otherwise later patches would hit detached nodes.
config.autoReplaceSvg = 'nest';
config.observeMutations = false;
// Drawn at once, so an icon is marked done before the next change is searched.
config.mutateApproach = 'sync';
library.add(...ICONS);

// Icons that Vue adds later are found by watching the page. The library's own watcher searches
// the parent of every added node, and the chart adds thousands of nodes to its drawing one by
// one: nodes added inside an SVG drawing, or inside an icon already drawn, are not searched.
function watchIcons(root) {
  const observer = new MutationObserver((records) => {
    const parents = new Set();
    for (const record of records) {
      const target = record.target;
      if (record.addedNodes.length === 0 || target instanceof SVGElement) continue;
      if (target.hasAttribute && target.hasAttribute('data-fa-i2svg')) continue;
      parents.add(target);
    }
    for (const node of parents) if (node.isConnected) dom.i2svg({ node });
  });
  observer.observe(root, { childList: true, subtree: true });
  dom.i2svg({ node: root });
}

if (typeof document !== 'undefined' && typeof MutationObserver !== 'undefined') watchIcons(document.body);
